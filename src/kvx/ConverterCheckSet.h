#pragma once

namespace lgx::kvx {

class Converter;

// The "체크된것 셋팅" button: after the question, writes registers 1..7 of every checked row of
// the sensor table to its sensor (rule-B hex ID), row by row. Every cell to be sent is checked
// first (nothing goes out when one is not a usable value); unread cells are skipped. It does not
// enter write mode. "센서 설정값 전송 완료" only when every write was accepted.
bool KVXCheckSet(Converter& kvx, int nIndex);

} // namespace lgx::kvx
