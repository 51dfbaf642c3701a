#pragma once

#include <QString>

class QObject;

// The buttons and icon of a message box, as the Windows MB_* kinds.
enum class PromptButtons { Ok, OkCancel, YesNo };
enum class PromptIcon { None, Information, Question, Warning };

struct PromptKind {
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    bool operator==(const PromptKind&) const = default;
};

enum class PromptAnswer { Ok, Cancel, Yes, No };

// The answer of a box closed without a choice, as Escape gives it.
PromptAnswer DismissAnswer(PromptButtons buttons);

// Questions put to the user. Any thread may ask; the boxes appear on the UI thread.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // pParent is the window the box belongs to, or none.
    virtual PromptAnswer ShowMessageBox(QObject* pParent, const QString& strText,
                                        const QString& strCaption, PromptKind kind) = 0;

    // The chosen file's path, or empty when the user cancelled. strFilter as "Programs (*)".
    virtual QString AskOpenFileName(QObject* pParent, const QString& strCaption,
                                    const QString& strFolder, const QString& strFilter) = 0;
};
