#pragma once
#include "common/Dialogs.h"

#include <QQueue>
#include <QStringList>

namespace lgx::test {

// Scripted dialogs: records every text shown and gives the answers the test queued.
// Installs itself on construction and removes itself on destruction.
class FakeDialogs final : public common::Dialogs {
public:
    FakeDialogs() { install(this); }
    ~FakeDialogs() override { install(nullptr); }

    void message(const QString& text) override { messages << text; }
    bool question(const QString& text, QPoint offset) override {
        questions << text;
        lastQuestionOffset = offset;
        // An empty queue answers no; likewise the file and folder pickers below return an empty
        // string once their queue runs dry.
        return answers.isEmpty() ? false : answers.dequeue();
    }
    QString openFile(const common::OpenFileRequest& request) override {
        lastOpen = request;
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString saveFile(const common::OpenFileRequest& request) override {
        lastSave = request;
        return saveFiles.isEmpty() ? QString() : saveFiles.dequeue();
    }
    QString selectFolder(const QString& title, const QString& start) override {
        lastFolderTitle = title;
        lastFolderStart = start;
        return folders.isEmpty() ? QString() : folders.dequeue();
    }

    QStringList messages;
    QStringList questions;
    QPoint lastQuestionOffset;
    QQueue<bool> answers;
    QQueue<QString> files;
    QQueue<QString> folders;
    QQueue<QString> saveFiles;
    common::OpenFileRequest lastSave;
    common::OpenFileRequest lastOpen;
    QString lastFolderTitle;
    QString lastFolderStart;
};

} // namespace lgx::test
