/*
 * Runs the command line on the standard streams, returning RunCli's exit status.
 */
#include <unistd.h>

#include <iostream>

#include "cli/cli_app.h"

int main(int argc, char** argv) {
  return viterbi::cli::RunCli(argc, argv, std::cin, std::cout, std::cerr,
                              isatty(STDERR_FILENO) == 1);
}
