#include "quillmoor/kit/device/permission_util.h"

#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/java.h"

namespace quillmoor::kit {

bool PermissionUtil::CheckPermissions(const std::vector<std::string>& permissions) {
  if (permissions.empty()) throw Error(ErrorKind::InvalidArgument, "There is no permission to check.");
  return Java::Class("com.quillmoorsdk.sdkbridge.util.PermissionUtil")
      .CallStatic<bool>("checkPermissions", Join(permissions, ";"));
}

}  // namespace quillmoor::kit
