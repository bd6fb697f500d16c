/*
 * Hands the command line to the application runner and returns its exit code.
 */
#include "app/ui/Application.h"

int main(int argc, char* argv[]) {
    return lgx::app::runApplication(argc, argv);
}
