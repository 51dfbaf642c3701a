#pragma once

#include "common/platform/UserPrompts.h"

#include <QList>
#include <QMutex>
#include <QQueue>

#include <functional>

// Answers from prepared queues and records every prompt, so tests see what a user would have
// seen. Without a prepared answer a message box is dismissed (Cancel, No, or Ok when that is the
// only button) and a file dialog is cancelled.
class ScriptedUserPrompts : public UserPrompts {
public:
    struct CMessagePrompt {
        QString strText;
        QString strCaption;
        PromptKind kind;
        bool operator==(const CMessagePrompt&) const = default;
    };
    struct CFilePrompt {
        QString strCaption;
        QString strFolder;
        QString strFilter;
        bool operator==(const CFilePrompt&) const = default;
    };

    void QueueAnswer(PromptAnswer answer);
    void QueueFileName(const QString& strPath);
    // Runs while a file dialog is open, before it answers, as a dialog's modal run would let
    // whatever arrives meanwhile run.
    void WhileFileDialogOpen(std::function<void()> fnMeanwhile);

    QList<CMessagePrompt> MessagePrompts() const;
    QList<CFilePrompt> FilePrompts() const;

    PromptAnswer ShowMessageBox(QObject* pParent, const QString& strText, const QString& strCaption,
                                PromptKind kind) override;
    QString AskOpenFileName(QObject* pParent, const QString& strCaption, const QString& strFolder,
                            const QString& strFilter) override;

private:
    mutable QMutex m_mutex;
    QQueue<PromptAnswer> m_answers;
    QQueue<QString> m_fileNames;
    QList<CMessagePrompt> m_messagePrompts;
    QList<CFilePrompt> m_filePrompts;
    std::function<void()> m_fnFileDialogMeanwhile;
};
