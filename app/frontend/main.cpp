/*
 * Parses the command line, then runs headless or in a window; exit code 2 means bad arguments, 1 a
 * window front end that failed to start.
 */
#include <iostream>

#include "app/frontend/App.h"
#include "app/runner/Runner.h"

int main(int argc, char** argv) {
    ashgrove::Options o;
    std::string error;
    if (!ashgrove::ParseArgs(argc, argv, o, error, true)) {
        std::cerr << "ashgrove-desktop: " << error << "\n" << ashgrove::Usage(true);
        return 2;
    }
    if (o.headless) return ashgrove::RunHeadless(o);
    ashgrove::frontend::App app(o);
    if (!app.Start(error)) {
        std::cerr << "ashgrove-desktop: " << error << "\n";
        return 1;
    }
    return app.Run();
}
