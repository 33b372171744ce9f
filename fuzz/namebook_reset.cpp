// namebook keeps its list in two globals; each run starts them empty, as
// the process does.
#include "name_list.h"

void resetProgram();

void resetProgram() {
  head = nullptr;
  end = nullptr;
}
