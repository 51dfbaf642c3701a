#pragma once

#include <future>

// Reads the system's font configuration on a thread of its own, started before the application
// object: fontconfig parses dozens of files for it, a third of the desktop's start, and Qt reads it
// only when the first text is laid out. Qt's font database destroys the configuration with the
// application, so the reading must have ended before the application does (Wait()).
class FontConfigurationRead {
public:
    FontConfigurationRead();
    ~FontConfigurationRead();
    FontConfigurationRead(const FontConfigurationRead&) = delete;
    FontConfigurationRead& operator=(const FontConfigurationRead&) = delete;

    // Returns once the reading of the living object has ended, at once when there is none. The
    // first text waits for it: a text laid out while it runs reads the whole configuration again.
    static void Wait();

private:
    std::shared_future<void> m_reading;
};
