#pragma once
#include <QString>

// Every message and status text of the converter operations, in one place so they stay verbatim.
namespace lgx::kvx::texts {

inline const QString kNotConnected = QStringLiteral("모뎀이 접속되어 있지 않습니다.");
inline const QString kNotConnectedEdit = QStringLiteral("모뎀이 접속되어있지 않습니다.");

// Write and read mode
inline const QString kWriteModeError = QStringLiteral("쓰기모드[PW] 설정 에러");
inline const QString kWriteModeFailed = QStringLiteral("쓰기모드 설정 실패");
inline const QString kReadModeError = QStringLiteral("읽기 모드 에러");
inline const QString kReadModeSet = QStringLiteral("읽기모드 설정완료");

// Converter information
inline const QString kInfoUnreadable = QStringLiteral("KVX 컨버터 정보를 읽을 수 가 없습니다.");
inline const QString kReadFailed = QStringLiteral("KVX-Converter [read] Failed.");
inline const QString kInfoDone = QStringLiteral("KVX 컨버터 정보 읽기 완료");
inline const QString kFirmwareVersion = QStringLiteral("1.0.1");

// Power and bus registers
inline const QString kPowerOnFailed = QStringLiteral("Power on - Failed");
inline const QString kPowerOffFailed = QStringLiteral("Power off - Failed");
inline const QString kPowerOnSaved = QStringLiteral("Power On & NXL-CAN Parameter save complete.");
inline const QString kPowerOffSaved =
    QStringLiteral("Power Off & NXL-CAN Parameter save complete.");
// The logger did not confirm "#configsave" after the power switch.
inline const QString kParameterSaveFailed = QStringLiteral("NXL-CAN Parameter save - Failed.");
inline const QString kRefused = QStringLiteral("Write mode error");
inline const QString kOk = QStringLiteral("OK");
// Register values refused before anything is sent.
inline const QString kBadSerialSpeed = QStringLiteral(
    "시리얼 속도는 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, "
    "115200, 128000, 256000 중 하나여야 합니다.");
inline const QString kBadRegisterNumber = QStringLiteral("%1: %2 ~ %3 사이의 정수를 입력하세요.");

// Scan and sensor table
inline const QString kScanFailed = QStringLiteral("센서 스캔 실패");
inline const QString kScanDone = QStringLiteral(" 센서 스캔 완료");
inline const QString kAskClearTable = QStringLiteral("기존 센서 정보 내용을 지우겠습니까?\r\n");
inline const QString kNoSensorSelected =
    QStringLiteral(" 센서수량 = 0, 센서스캔을 먼저 실행하세요.");
inline const QString kClearNoWriteMode = QStringLiteral(" 셋팅값 지우기 실패");
inline const QString kClearFailed = QStringLiteral("지우기 실패");
inline const QString kClearDone = QStringLiteral("KVX 센서 설정 지우기 완료");
inline const QString kSaveStepFailed = QStringLiteral(" Fail - Save Step");
inline const QString kSaveAllOk = QStringLiteral("Save all OK.");
inline const QString kLoggerSaved = QStringLiteral("NXL-CAN 로거의 설정값 저장이 완료되었습니다.");
inline const QString kAllSaved = QStringLiteral("모든 설정값이 저장되었습니다.");

// Group panel, check set, program lines
inline const QString kNoSensors = QStringLiteral("센서수량이 0입니다.");
inline const QString kGroupSetupFailed = QStringLiteral(" Fail - Group Setup");
inline const QString kModeSettingFailed = QStringLiteral("Fail - KVX  mode setting");
inline const QString kOffsetSettingFailed = QStringLiteral("Fail - KVX Offset setting");
inline const QString kGroupDone = QStringLiteral("그룹셋팅 완료");
inline const QString kEnterLength = QStringLiteral("관절길이(mm)를 입력하세요.");
inline const QString kCheckType = QStringLiteral("Check \"Type\"");
inline const QString kAskCheckSet = QStringLiteral("체크된 센서의 설정값을 전송하시겠습니까?\r\n");
inline const QString kCheckSetDone = QStringLiteral("센서 설정값 전송 완료");
inline const QString kNoGroup = QStringLiteral("No Group");
inline const QString kNoSensor = QStringLiteral("No Sensor");
// Panel values refused before anything is sent.
inline const QString kBadSensorId = QStringLiteral("시작 ID와 끝 ID를 01 ~ FF 목록에서 고르세요.");
inline const QString kBadGroup = QStringLiteral("그룹은 1 ~ 16 중 하나여야 합니다.");
inline const QString kBadType = QStringLiteral("타입을 목록에서 고르세요.");
inline const QString kBadOption = QStringLiteral("Option을 목록에서 고르세요.");
// A table cell that cannot be sent: row, column header.
inline const QString kBadCell = QStringLiteral("센서 설정값이 올바르지 않습니다: %1행 %2");

} // namespace lgx::kvx::texts
