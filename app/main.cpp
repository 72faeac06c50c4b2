/*
 * Hands the arguments to the runner and exits with its result.
 */
#include "app/runner/Runner.h"

int main(int argc, char** argv) { return ashgrove::RunnerMain(argc, argv); }
