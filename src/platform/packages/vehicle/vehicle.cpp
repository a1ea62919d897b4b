/*
 * Adds the three car components to the registry under the names their types are registered by.
 */
#include "platform/packages/vehicle/vehicle.h"

#include "platform/reflect/type_info.h"

namespace platform::vehicle {

void registerVehicleTypes(TypeRegistry& registry) {
  registry.add<CarControls>("CarControls");
  registry.add<CarController>("CarController");
  registry.add<CarCamera>("CarCamera");
}

}  // namespace platform::vehicle
