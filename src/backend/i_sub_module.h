#pragma once
// A sub-module of the backend module (notifications, payment lists, logging...): registered with
// BackendCoreModule::RegisterSubModule<T>(), which creates it with its parameterless constructor.
namespace game {

class ISubModule {
  public:
    virtual ~ISubModule() = default;
    /// Right after the sub-module is stored; an exception here takes it out again.
    virtual void OnRegister() {}
    /// When the backend module is disposed.
    virtual void OnUnRegister() {}
    /// Logs one error line naming the sub-module's events that have no subscriber.
    virtual void CheckOnImportantEvents() {}
};

}  // namespace game
