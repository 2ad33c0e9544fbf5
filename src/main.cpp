/*
 * Entry point: hands the arguments to RunTabulo and returns its result.
 */
#include "app/TabuloApplication.h"

int main(int argc, char** argv) { return RunTabulo(argc, argv); }
