/*
 * Hands the command line to kov::gui::runProgram and returns its result.
 */
#include "gui/application.h"

int main(int argc, char** argv) { return kov::gui::runProgram(argc, argv); }
