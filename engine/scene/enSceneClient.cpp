/*
 * Defines the shared client pointer; it starts out null, meaning none is installed.
 */
#include "engine/scene/enSceneClient.h"

namespace Windows {

enSceneClient* enSceneClient::Client = nullptr;

} // namespace Windows
