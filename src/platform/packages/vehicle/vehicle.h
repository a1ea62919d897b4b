#pragma once

#include "platform/packages/vehicle/car_camera.h"
#include "platform/packages/vehicle/car_controller.h"
#include "platform/packages/vehicle/car_controls.h"

namespace platform {
class TypeRegistry;
}

namespace platform::vehicle {

/// Registers CarController, CarCamera and CarControls for scene files.
void registerVehicleTypes(TypeRegistry& registry);

}  // namespace platform::vehicle
