#include "desk/web/WebEnginePreparation.h"

namespace {

// The shared test main makes the QApplication; the browser must be prepared before that.
const struct CWebEngineSetUp {
    CWebEngineSetUp() { PrepareWebEngine(); }
} webEngineSetUp;

} // namespace
