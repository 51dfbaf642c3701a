// Stands in for a program of the installation. Each start appends a line "start" and then one line
// "arg:<argument>" per argument to "<its own path>.args". With JOVRA_STAND_IN_WAIT set it then
// writes "ready" and waits to be ended.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    {
        std::ofstream out(std::string(argv[0]) + ".args", std::ios::app);
        out << "start\n";
        for (int i = 1; i < argc; ++i)
            out << "arg:" << argv[i] << '\n';
    }
    if (std::getenv("JOVRA_STAND_IN_WAIT")) {
        std::puts("ready");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(120));
    }
    return 0;
}
