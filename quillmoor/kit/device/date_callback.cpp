#include "quillmoor/kit/device/date_callback.h"

#include "quillmoor/kit/agents/main_thread_dispatcher.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::kit {

JavaObject DateCallback::AsListener() {
  const auto serve = [self = shared_from_this()](std::string_view method, const JavaArgs& args) {
    const auto number = [&](std::size_t index) { return args.at(index).As<std::int32_t>(); };
    // The first argument is the picker's view.
    if (method == "onDateSet") self->onDateSet(number(1), number(2), number(3));
    return JavaValue();
  };
  return Java::Bridge()->Proxy("android.app.DatePickerDialog$OnDateSetListener", serve);
}

void DateCallback::onDateSet(int year, int monthOfYear, int dayOfMonth) {
  QuillmoorMainThreadDispatcher::ExecuteUpdate([=, self = shared_from_this()] {
    LogInfo("[MT] onDateSet Executed on main thread");
    const DateTime date(year, monthOfYear + 1, dayOfMonth);
    if (const auto callback = std::exchange(self->_onDateSet, nullptr)) callback(date);
  });
}

}  // namespace quillmoor::kit
