/*
 * Picks the refusing answer of a button set; a lone OK button has none and gives Ok.
 */
#include "common/platform/UserPrompts.h"

PromptAnswer DismissAnswer(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::OkCancel:
        return PromptAnswer::Cancel;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    case PromptButtons::Ok:
        break;
    }
    return PromptAnswer::Ok;
}
