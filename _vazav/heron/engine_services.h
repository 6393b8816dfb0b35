#pragma once

namespace zelk {

// The one composition root of the engine: installs every process-wide service the lower
// floors declare and the upper floors implement, and clears the temporaries a killed
// process left behind. The program's main, the tests' main and every benchmark call it
// once, before the first document is made; nothing else installs a service. A service
// used before it is installed is reported (zelk/core/installed_service.h).
void InstallEngineServices();

} // namespace zelk
