#include "analytics/AnalyticsInitial.h"

#include "platform/packages/analytics/analytics_sdk.h"
#include "platform/scene/engine.h"

namespace game {

void AnalyticsInitial::onFirstRun() {
  namespace an = platform::analytics;
  auto* sdk = engine().service<an::AnalyticsSdk>();
  if (!sdk) {
    engine().log().error("Analytics: the analytics backend is not installed");
    return;
  }
  // The handler runs on the backend's worker thread: it touches nothing but the
  // log, which is safe from any thread.
  platform::Log* log = &engine().log();
  sdk->checkAndFixDependencies([log](an::DependencyStatus status) {
    if (status == an::DependencyStatus::Available) {
      log->error("Analytics: the analytics backend is ready");
    } else {
      log->error("Analytics: the analytics backend cannot be used");
      log->error(std::string("Analytics: unresolved dependency status ") +
                 std::string(an::dependencyStatusName(status)));
    }
  });
}

void AnalyticsInitial::describe(platform::TypeInfo<AnalyticsInitial>&) {}

}  // namespace game
