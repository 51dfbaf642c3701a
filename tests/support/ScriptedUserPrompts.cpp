#include "tests/support/ScriptedUserPrompts.h"

void ScriptedUserPrompts::QueueAnswer(PromptAnswer answer) {
    const QMutexLocker lock(&m_mutex);
    m_answers.enqueue(answer);
}

void ScriptedUserPrompts::QueueFileName(const QString& strPath) {
    const QMutexLocker lock(&m_mutex);
    m_fileNames.enqueue(strPath);
}

void ScriptedUserPrompts::WhileFileDialogOpen(std::function<void()> fnMeanwhile) {
    const QMutexLocker lock(&m_mutex);
    m_fnFileDialogMeanwhile = std::move(fnMeanwhile);
}

QList<ScriptedUserPrompts::CMessagePrompt> ScriptedUserPrompts::MessagePrompts() const {
    const QMutexLocker lock(&m_mutex);
    // A snapshot: prompts shown later do not appear in it.
    return m_messagePrompts;
}

QList<ScriptedUserPrompts::CFilePrompt> ScriptedUserPrompts::FilePrompts() const {
    const QMutexLocker lock(&m_mutex);
    return m_filePrompts;
}

PromptAnswer ScriptedUserPrompts::ShowMessageBox(QObject*, const QString& strText,
                                                 const QString& strCaption, PromptKind kind) {
    const QMutexLocker lock(&m_mutex);
    m_messagePrompts.append({strText, strCaption, kind});
    return m_answers.isEmpty() ? DismissAnswer(kind.buttons) : m_answers.dequeue();
}

QString ScriptedUserPrompts::AskOpenFileName(QObject*, const QString& strCaption,
                                             const QString& strFolder, const QString& strFilter) {
    std::function<void()> fnMeanwhile;
    {
        const QMutexLocker lock(&m_mutex);
        fnMeanwhile = m_fnFileDialogMeanwhile;
    }
    if (fnMeanwhile)
        fnMeanwhile();
    const QMutexLocker lock(&m_mutex);
    m_filePrompts.append({strCaption, strFolder, strFilter});
    return m_fileNames.isEmpty() ? QString() : m_fileNames.dequeue();
}
