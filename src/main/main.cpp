// The program's entry: the desktop window. It reads no command-line arguments.
#include "main/app_context.h"

int main() { return tarnwick::run_app(); }
