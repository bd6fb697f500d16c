#pragma once

namespace lgx::kvx {

class Converter;

// Takes the converter behind the logger of node `nIndex` into write mode: reads the access mode
// (register 254) and sends the write-mode password only when it is not "1". True when the
// converter is in write mode at the end (also kept as that logger's write mode). With
// `nShowMsgFlg` a failure shows "쓰기모드[PW] 설정 에러".
bool fKVXWriteMode(Converter& kvx, int nIndex, bool nShowMsgFlg);
// Returns the converter to read mode (register 254 written without a value when it reads "1").
// True only when read mode was confirmed by the converter. With `nShowMsgFlg`: no reply shows
// "쓰기모드 설정 실패"; a confirmed read mode "읽기모드 설정완료"; a converter still in write mode
// "읽기 모드 에러".
bool fKVXReadMode(Converter& kvx, int nIndex, bool nShowMsgFlg);
// The "Edit" button: true when the five "Send" buttons may be enabled (write mode held or got).
bool KVXConvEditMode(Converter& kvx, int nIndex);

} // namespace lgx::kvx
