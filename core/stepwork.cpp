#include "core/stepwork.h"

namespace ondo {

TStateContainer& TStateContainer::RunToEnd() {
  while (!Step()) {
  }
  return *this;
}

}  // namespace ondo
