// tarvik-batch SCRIPT: runs a batch script that Tarvik wrote (see BatchInterpreter.h).
#include <iostream>

#include "platform/BatchInterpreter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tarvik-batch SCRIPT\n";
    return 2;
  }
  return tarvik::RunBatchScript(argv[1], std::cerr) == 0 ? 0 : 1;
}
