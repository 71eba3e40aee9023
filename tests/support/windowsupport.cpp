// Linked as an object into every test of windows: the fixture then creates and destroys the
// registered windows with each installation.
#include "app/formregistry.h"
#include "fixture.h"

namespace {
const bool hooked = (fx::createWindows = &forms::createAll, fx::destroyWindows = &forms::destroyAll, true);
} // namespace
