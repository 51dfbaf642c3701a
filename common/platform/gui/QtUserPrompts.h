#pragma once

#include "common/platform/UserPrompts.h"

// Message boxes and the file-open dialog as Qt windows, shown modally on the UI thread; a caller
// on another thread waits for the answer.
class QtUserPrompts : public UserPrompts {
public:
    PromptAnswer ShowMessageBox(QObject* pParent, const QString& strText, const QString& strCaption,
                                PromptKind kind) override;
    QString AskOpenFileName(QObject* pParent, const QString& strCaption, const QString& strFolder,
                            const QString& strFilter) override;
};
