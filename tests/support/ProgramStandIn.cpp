// Stands in for a program of the installation. Each start appends a line "start" and then one line
// "arg:<argument>" per argument to "<its own path>.args". Started in a program directory whose
// updater waits for a new client's start, it confirms that start as the desktop does. With
// JOVRA_STAND_IN_WAIT set it then writes "ready" and waits to be ended.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

void ConfirmClientTrial(const std::string& strProgram) {
    const std::string strWork = strProgram.substr(0, strProgram.rfind('/') + 1) + ".jovra-update/";
    std::ifstream journal(strWork + "journal");
    std::string strState;
    if (std::getline(journal, strState) && strState == "swapped")
        std::ofstream(strWork + "confirmed").flush();
}

} // namespace

int main(int argc, char** argv) {
    ConfirmClientTrial(argv[0]);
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
