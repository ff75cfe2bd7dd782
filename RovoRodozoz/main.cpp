/*
 * Process entry point: hands the arguments to runApplication() and returns its result.
 */
#include "RovoRodozoz/Shell/Application.h"

int main(int argc, char** argv) { return RovoRodozoz::runApplication(argc, argv); }
