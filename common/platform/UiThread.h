#pragma once

#include <functional>

// The UI thread is the thread of the application object; every window lives there.
bool IsUiThread();

// Runs fnWork on the UI thread and returns once it has run; runs it at once when called there.
// The UI thread must keep processing events meanwhile, so it must never wait for the caller.
// Returns false when it did not run: no application, or the application went away first.
bool RunOnUiThread(const std::function<void()>& fnWork);
