#include "support/ProgramFolderFixture.h"
