#include "common/platform/gui/FontConfigurationRead.h"

#include <fontconfig/fontconfig.h>

namespace {

const std::shared_future<void>* g_pReading = nullptr;

} // namespace

// fontconfig keeps the configuration that it has read once; Qt's FcInit() then finds it.
FontConfigurationRead::FontConfigurationRead()
    : m_reading(std::async(std::launch::async, [] { FcInit(); })) {
    g_pReading = &m_reading;
}

// The future of the reading waits for it as it ends.
FontConfigurationRead::~FontConfigurationRead() {
    g_pReading = nullptr;
}

void FontConfigurationRead::Wait() {
    if (g_pReading)
        g_pReading->wait();
}
