// KVX conversion of a 100,000-line raw file with 250 channels in 16 groups, against a bare loop
// that only splits the fields, parses them with std::from_chars, calls sin/cos and formats with
// std::to_chars, measured in the same run; and the CPU of an automatic tick over 254 loggers
// with nothing new to convert.
#include "kvx/KVXAutoRun.h"
#include "kvx/KVXCalc.h"
#include "kvx/KVXGroups.h"
#include "support/ProgramFolderFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <string_view>

using namespace lgx::kvx;

namespace {

constexpr int kLines = 100000;
constexpr int kChannels = 250;

// The generator is seeded with 7, so every run converts the same text. A value such as "-4.1234"
// plus its comma is 8 bytes, which is the basis of the reserve.
QByteArray rawFile() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> angle(-5.0, 5.0);
    QByteArray raw;
    raw.reserve(qsizetype(kLines) * kChannels * 8);
    char buf[32];
    for (int n = 0; n < kLines; ++n) {
        raw += "23-06-08,12:00:00";
        for (int c = 0; c < kChannels; ++c) {
            raw += ',';
            // `to_chars` returns the end of what it wrote, so `ptr - buf` is the length to append.
            raw.append(buf,
                       std::to_chars(buf, buf + 32, angle(rng), std::chars_format::fixed, 4).ptr -
                           buf);
        }
        raw += "\r\n";
    }
    return raw;
}

// 14 single-axis chains of 16, one two-axis chain of 8, one tunnel chain of 10: 250 channels.
std::unique_ptr<KVXGroupList> groups() {
    // XStartCh is zero-based. Groups 0–13 take 16 channels each (224 in all), group 14 is two-axis
    // and takes 2 × 8 = 16 (240 so far), and group 15 takes 10, making 250. Group 14 starts at 224
    // with Y at 232, and group 15 starts at 240.
    auto list = std::make_unique<KVXGroupList>();
    int channel = 1;
    for (int g = 0; g < kGroupCount; ++g) {
        KVXGroupInfo& info = (*list)[size_t(g)];
        info.Use_flg = true;
        info.Mode = 2;
        info.ResultUnit = 1 + g % 3;
        info.SensorLength = 1000;
        info.SensorType = g < 14 ? KvxH : g == 14 ? KvxVD : KvxTunnel;
        info.SensorQtn = g < 14 ? 16 : g == 14 ? 8 : 10;
        info.XStartCh = channel - 1;
        info.YStartCh = info.XStartCh + info.SensorQtn;
        channel += info.SensorType == KvxVD ? 2 * info.SensorQtn : info.SensorQtn;
        for (int k = 0; k < info.SensorQtn; ++k)
            info.SensorInfo[size_t(k)].P_Offset = 0.5f;
    }
    return list;
}

// The bare loop: fields, from_chars, sin and cos, to_chars of one value per channel.
size_t bareLoop(const QByteArray& raw, std::string& out) {
    // The loop walks string_views over the raw bytes without copying them. The first two fields
    // are copied as they are; each later field is parsed, and 1000·sin v + cos v is appended with
    // four decimals.
    out.clear();
    const std::string_view all(raw.constData(), size_t(raw.size()));
    char buf[64];
    size_t lines = 0;
    for (size_t pos = 0; pos < all.size();) {
        size_t end = all.find('\n', pos);
        // A last line without '\n' runs to the end of the data.
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(pos, end - pos);
        pos = end + 1;
        size_t f = 0;
        int field = 0;
        // The `<=` also handles the empty field after a trailing comma. The last field of a line
        // keeps its '\r', and `from_chars` stops before that character.
        while (f <= line.size()) {
            size_t comma = line.find(',', f);
            if (comma == std::string_view::npos) comma = line.size();
            if (field >= 2) {
                // If parsing fails, `v` stays 0 and the line is still written.
                double v = 0;
                std::from_chars(line.data() + f, line.data() + comma, v);
                const double r = 1000.0 * std::sin(v) + std::cos(v);
                out.push_back(',');
                out.append(buf, std::to_chars(buf, buf + 64, r, std::chars_format::fixed, 4).ptr);
            } else {
                out.append(line.data() + f, comma - f);
            }
            ++field;
            f = comma + 1;
        }
        out += "\r\n";
        ++lines;
    }
    return lines;
}

// `std::clock` measures processor time used by the process, not wall time.
double cpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    lgx::test::ProgramFolderFixture home;
    const QByteArray raw = rawFile();
    const auto list = groups();
    // When `groupsRefusal` returns a reason, it is printed and the bench exits with code 1.
    if (auto why = groupsRefusal(*list)) {
        std::printf("bad groups: %s\n", qPrintable(*why));
        return 1;
    }

    std::string bareOut;
    // Reserving twice the raw size keeps reallocation of the output mostly outside the timed loop.
    bareOut.reserve(size_t(raw.size()) * 2);
    QElapsedTimer t;
    t.start();
    const size_t bareLines = bareLoop(raw, bareOut);
    const double bareS = double(t.nsecsElapsed()) / 1e9;

    t.restart();
    // Each side is timed once, with no median, directly after the other.
    const Conversion c = Calculation3D(*list).convert(raw);
    const double ourS = double(t.nsecsElapsed()) / 1e9;
    // A run that converts fewer than all 100,000 lines fails the bench instead of reporting a
    // speed.
    if (c.counts.converted != kLines) {
        std::printf("converted %lld of %d lines\n", (long long)c.counts.converted, kLines);
        return 1;
    }
    std::printf("conversion   %d lines x %d channels: %.2f s, %.0f lines/s\n", kLines, kChannels,
                ourS, kLines / ourS);
    std::printf("bare loop    %zu lines: %.2f s, %.0f lines/s\n", bareLines, bareS,
                double(bareLines) / bareS);
    std::printf("ratio (bare time / conversion time) %.2f   (target >= 0.5)\n", bareS / ourS);

    // 254 loggers with automatic calculation and group files, no raw data.
    QList<lgx::config::Setup> devices;
    // Each device has its group file saved under its own name. The Data folder is created but
    // holds no raw files, so no tick has anything to convert.
    for (int i = 0; i < 254; ++i) {
        lgx::config::Setup s;
        s.DeviceSet.DeviceName = QStringLiteral("L%1").arg(i);
        s.ScheduleSet.SchDown = s.ScheduleSet.KVXCal = true;
        s.SaveFileSet.SavePath = home.path(QStringLiteral("Data"));
        s.SaveFileSet.FileName1 = s.DeviceSet.DeviceName;
        s.SaveFileSet.KVXSavePath = home.path(QStringLiteral("KVX"));
        s.SaveFileSet.KVXFileName = s.DeviceSet.DeviceName + QStringLiteral("_KVX");
        SettingKVXSave(groupFilePath(s.DeviceSet.DeviceName), *list);
        devices << s;
    }
    QDir().mkpath(home.path(QStringLiteral("Data")));
    AutoCalculation run([](const QString&) {});
    constexpr int kTicks = 200;
    // There are two passes of 200 ticks, first with `keep` false and then true. The group-file
    // read count is printed after each pass.
    for (bool keep : {false, true}) {
        const double cpu0 = cpuSeconds();
        t.restart();
        for (int i = 0; i < kTicks; ++i)
            run.tick(devices, keep);
        const double cpuMs = (cpuSeconds() - cpu0) * 1000.0 / kTicks;
        const double wallMs = double(t.nsecsElapsed()) / 1e6 / kTicks;
        // Dividing by 50 gives the share of a 5000 ms period as a percentage: 0.5 ms per tick is
        // 0.01 %.
        std::printf("idle tick    254 loggers, %s: %.3f ms CPU per tick (%.4f %% of the 5 s "
                    "period), %.3f ms wall, group files read %d\n",
                    keep ? "file kept" : "file consumed", cpuMs, cpuMs / 50.0, wallMs,
                    run.groupFileReads());
    }
    return 0;
}
