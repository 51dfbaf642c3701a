// A program that waits to be ended; tests copy it into a program directory under the updater's
// name.
#include <chrono>
#include <cstdio>
#include <thread>

int main() {
    std::puts("ready");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}
