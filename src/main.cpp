#include "app/Application.h"

int main(int argc, char* argv[]) { return lgx::app::runApplication(argc, argv); }
