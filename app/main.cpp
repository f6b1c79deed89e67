/*
 * Passes the arguments and standard streams to RunCli, returning its result.
 */
#include <iostream>

#include "app/cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return App::RunCli(argc, argv, App::Streams{std::cin, std::cout, std::cerr});
}
