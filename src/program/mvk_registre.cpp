#include "program/mvk_registre.hpp"

namespace velmora {

void WriteUserString(platform::Application& Application, std::string_view Key, std::string_view Name,
                     std::string_view Value) {
    // The registry object is released when this returns, or when the error below passes.
    const std::unique_ptr<platform::Registry> registry = Application.CreateRegistry(platform::KeyAllAccess);
    registry->OpenKey(Key, true);
    if (!registry->WriteString(Name, Value))
        throw platform::Error(registry->WriteFailureText());
}

void DeleteUserValue(platform::Application& Application, std::string_view Key, std::string_view Name) {
    const std::unique_ptr<platform::Registry> registry = Application.CreateRegistry(platform::KeyAllAccess);
    registry->OpenKey(Key, true);
    registry->DeleteValue(Name);
}

} // namespace velmora
