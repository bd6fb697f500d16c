#pragma once
#include <QString>
#include <functional>

namespace lgx::link {

// One row of a command family's table: what runTransaction needs to run the command.
struct CommandSpec {
    QString line;                 // the command text, without its CR LF
    bool connectionCheck = false; // requires a live connection and stops waiting when it goes
    int stepMs = 100;             // length of one wait step
    int resendAfter = -1;         // sent once more when Time_Out exceeds this; -1: never
    int giveUpAfter = 50;         // the wait ends unsuccessfully when Time_Out exceeds this
    QString replyToken;           // the reply holds when the upper-case last line contains it
    std::function<bool(const QString&)> replyTest; // replaces the token test when set
    QString progressLabel;                         // status panel 2: label + step count + stepText
    QString stepText;                              // e.g. "[100msec]"

    // A table row: everything but the line, which the command builds from the node.
    static CommandSpec row(bool connectionCheck, int stepMs, int resendAfter, int giveUpAfter,
                           const QString& replyToken, const QString& progressLabel,
                           const QString& stepText) {
        CommandSpec spec;
        spec.connectionCheck = connectionCheck;
        spec.stepMs = stepMs;
        spec.resendAfter = resendAfter;
        spec.giveUpAfter = giveUpAfter;
        spec.replyToken = replyToken;
        spec.progressLabel = progressLabel;
        spec.stepText = stepText;
        return spec;
    }

    bool replyHolds(const QString& lastLine) const {
        return replyTest ? replyTest(lastLine) : lastLine.toUpper().contains(replyToken);
    }
    CommandSpec withLine(const QString& text) const {
        CommandSpec spec = *this;
        spec.line = text;
        return spec;
    }
};

} // namespace lgx::link
