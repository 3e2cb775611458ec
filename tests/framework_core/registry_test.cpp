/*
 * Checks the service and module registries, the module logger and the scene singleton. The
 * registries are static and so shared by all tests, which is why the fixture empties them before
 * and after each one. Stub services and modules append a line to one common list from their
 * callbacks, and tests compare that list to prove which callbacks ran and in what order. Warnings
 * and errors are read back from the log the engine fixture provides.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "framework/registry/module_logger.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/scene_singleton.h"
#include "framework/registry/service_manager.h"
#include "support/engine_fixture.h"

namespace {

using game::IModule;
using game::IService;
using game::ModuleManager;
using game::ServiceManager;

// Returns a reference to one list that outlives single tests, so stubs and tests see the same
// entries. SetUp clears it; a test that cares only about later callbacks clears it again after
// registering.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class RegistryTest : public testing_support::EngineTest {
  protected:
    // The engine fixture comes up first, then the registries are emptied and the log level set, so
    // each test starts from the same state whatever ran before.
    void SetUp() override {
        EngineTest::SetUp();
        ServiceManager::ResetForTests();
        ModuleManager::ResetForTests();
        game::ModuleLogger::LogLevel = 3;
        Calls().clear();
    }
    // Takes things down in the opposite order: the registries let go of their entries while the
    // engine fixture is still up, since some of those entries are components. The log level is
    // static as well and one test leaves it at -1, so it is put back here.
    void TearDown() override {
        ServiceManager::ResetForTests();
        ModuleManager::ResetForTests();
        game::ModuleLogger::LogLevel = 3;
        EngineTest::TearDown();
    }
};

// The number only makes distinct types, and with them distinct registry keys. It does not appear
// in registry messages, which say "PlainService" for each of them, but it does appear in the
// recorded calls.
template <int N>
class PlainService : public IService {
  public:
    void OnRegister() override { Calls().push_back("register " + std::to_string(N)); }
    void OnUnRegister() override { Calls().push_back("unregister " + std::to_string(N)); }
    // Records the call before throwing, so a failing service still shows in the list and the test
    // can tell where the initialisation stopped.
    void OnInitializedAll() override {
        Calls().push_back("init " + std::to_string(N));
        if (failInit) throw std::runtime_error("init failed");
    }
    bool failInit = false;
};

// A service that is also an engine component cannot stand alone: the registry has to put it on a
// game object.
template <int N>
class ComponentService : public engine::Component, public IService {
  public:
    void OnRegister() override { Calls().push_back("register component " + std::to_string(N)); }
};

TEST_F(RegistryTest, SecondServiceRegistrationKeepsTheFirstAndWarnsOnce) {
    auto* first = ServiceManager::Register<PlainService<1>>();
    PlainService<1> other;
    // The second instance is ignored: the first one is returned, and OnRegister of the other does
    // not run, so the list keeps its single entry.
    auto* second = ServiceManager::Register<PlainService<1>>(&other);
    auto* third = ServiceManager::Register<PlainService<1>>();

    EXPECT_EQ(first, second);
    EXPECT_EQ(first, third);
    EXPECT_EQ(ServiceManager::GetService<PlainService<1>>(), first);
    EXPECT_EQ(Calls(), std::vector<std::string>{"register 1"});
    // One warning for each of the two repeated registrations, with or without an instance passed
    // in.
    EXPECT_EQ(log().Count("Service PlainService already registered!", engine::LogType::Warning), 2);
}

TEST_F(RegistryTest, ServiceIsFoundOnlyUnderItsRegisteringType) {
    ServiceManager::Register<PlainService<1>>();
    // Written as try and catch because the message is checked too. FAIL covers the case where
    // nothing is thrown.
    try {
        ServiceManager::GetService<PlainService<2>>();
        FAIL() << "no error for a missing service";
    } catch (const engine::MissingReferenceError& e) {
        EXPECT_STREQ(e.what(), "Service PlainService NOT registered!");
    }
    // The key is the exact type used to register; a base class such as IService does not find the
    // service. GetService throws for an unknown key, TryGetService returns null.
    EXPECT_THROW(ServiceManager::GetService<IService>(), game::ServiceNotRegisteredError);
    EXPECT_EQ(ServiceManager::TryGetService<PlainService<2>>(), nullptr);
}

// The numbers are registered as 3, 1, 2 so that registration order cannot be mistaken for an order
// by type or number.
TEST_F(RegistryTest, InitialisationFollowsRegistrationOrderAndStopsAtAnError) {
    ServiceManager::Register<PlainService<3>>();
    auto* second = ServiceManager::Register<PlainService<1>>();
    ServiceManager::Register<PlainService<2>>();
    Calls().clear();

    ServiceManager::OnInitializedAll();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init 3", "init 1", "init 2"}));

    Calls().clear();
    second->failInit = true;
    // The exception reaches the caller, and service 2, registered after the failing one, is not
    // initialised. Service 3 had its turn and is not rolled back.
    EXPECT_THROW(ServiceManager::OnInitializedAll(), std::runtime_error);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init 3", "init 1"}));
}

// The first component service creates the shared object named SERVICES, and the second is added to
// it.
TEST_F(RegistryTest, ComponentServicesShareOneServicesObject) {
    auto* a = ServiceManager::Register<ComponentService<1>>();
    auto* b = ServiceManager::Register<ComponentService<2>>();
    ASSERT_NE(a->gameObject(), nullptr);
    EXPECT_EQ(a->gameObject()->name(), "SERVICES");
    EXPECT_EQ(a->gameObject(), b->gameObject());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"register component 1", "register component 2"}));

    // A destroyed component service reads as null rather than as a dangling pointer.
    engine::Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(ServiceManager::GetService<ComponentService<1>>(), nullptr);
    // The key is still taken, so registering again creates nothing and hands back the stored
    // entry, which now reads as null. Callers must be ready for null here.
    EXPECT_EQ(ServiceManager::Register<ComponentService<1>>(), nullptr);  // still registered, and gone
}

// Services are torn down in the order they were registered, whereas modules are disposed in
// reverse.
TEST_F(RegistryTest, UnRegisterAllTearsDownInOrderAndEmpties) {
    ServiceManager::Register<PlainService<1>>();
    ServiceManager::Register<PlainService<2>>();
    Calls().clear();
    ServiceManager::UnRegisterAll();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"unregister 1", "unregister 2"}));
    EXPECT_EQ(ServiceManager::Count(), 0u);
}

// --- modules ---

class IPopupLike : public IModule {
  public:
    virtual int Layer() const = 0;
};

// Can be registered either under its interface or under its own class; the tests use both to show
// that the type given to RegisterModule is the key.
class PopupLikeModule : public engine::Component, public IPopupLike {
  public:
    int Layer() const override { return 4; }
    void OnRegister() override { Calls().push_back("popup register"); }
};

template <int N>
class PlainModule : public IModule {
  public:
    // Records the call first and then throws if asked to, so a failed start is still visible in
    // the list.
    void OnRegister() override {
        Calls().push_back("module register " + std::to_string(N));
        if (failRegister) throw std::runtime_error("cannot start");
    }
    void OnGameInitialized() override { Calls().push_back("module init " + std::to_string(N)); }
    void Dispose() override { Calls().push_back("dispose " + std::to_string(N)); }
    bool failRegister = false;
};

// Carries no callbacks of its own: the tests look only at which game object it is placed on.
template <int N>
class ComponentModule : public engine::Component, public IModule {};

// Counts the roots of the active scene only; an object parented to another is not seen.
int CountObjectsNamed(const std::string& name) {
    int n = 0;
    for (auto* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (root->name() == name) ++n;
    return n;
}

// Lookups are remembered; every change of the registry must be seen by the next one.
TEST_F(RegistryTest, LookupsFollowUnRegisterResetAndRegisteringAgain) {
    auto* first = ServiceManager::Register<PlainService<1>>();
    EXPECT_EQ(ServiceManager::TryGetService<PlainService<1>>(), first);
    // This miss comes before the registration on purpose: a lookup that remembered the null would
    // still return it afterwards.
    EXPECT_EQ(ServiceManager::TryGetService<PlainService<2>>(), nullptr);

    auto* second = ServiceManager::Register<PlainService<2>>();
    EXPECT_EQ(ServiceManager::TryGetService<PlainService<2>>(), second) << "a miss is not remembered past a change";
    ServiceManager::UnRegister<PlainService<1>>();
    EXPECT_EQ(ServiceManager::TryGetService<PlainService<1>>(), nullptr);
    EXPECT_FALSE(ServiceManager::IsRegistered<PlainService<1>>());
    EXPECT_EQ(ServiceManager::GetService<PlainService<2>>(), second);

    // A reset must drop remembered hits as well, or the next lookup would return a pointer to a
    // service that is no longer registered.
    ServiceManager::ResetForTests();
    EXPECT_EQ(ServiceManager::TryGetService<PlainService<2>>(), nullptr);
    auto* again = ServiceManager::Register<PlainService<2>>();
    EXPECT_EQ(ServiceManager::GetService<PlainService<2>>(), again);

    // Modules follow the same rule, but a miss in GetModule gives null where GetService would
    // throw.
    EXPECT_EQ(ModuleManager::GetModule<PlainModule<1>>(), nullptr);
    auto* module = ModuleManager::RegisterModule<PlainModule<1>>();
    EXPECT_EQ(ModuleManager::GetModule<PlainModule<1>>(), module);
    ModuleManager::ResetForTests();
    EXPECT_EQ(ModuleManager::GetModule<PlainModule<1>>(), nullptr);
}

// A lower layer finds a higher one's service by the interface it declares, for as long as the
// service stays registered.
class LowerLayerNeed {
  public:
    // Has no tie to IService or IModule, so it cannot be registered itself and is reachable only
    // through Provide.
    virtual ~LowerLayerNeed() = default;
    virtual int Value() const = 0;
};
// The interface is a second base, so its part of the object can lie at another address than the
// object itself. That is why the test converts with static_cast before comparing pointers.
class ProvidingService : public IService, public LowerLayerNeed {
  public:
    int Value() const override { return 7; }
};

TEST_F(RegistryTest, AServiceProvidedUnderAnInterfaceIsFoundByItUntilItIsUnregistered) {
    EXPECT_EQ(ServiceManager::TryGetService<LowerLayerNeed>(), nullptr);
    auto* service = ServiceManager::Register<ProvidingService>();
    // Adds a second key for a service that is already registered. Count and Services still see one
    // service.
    ServiceManager::Provide<LowerLayerNeed>(service);
    ASSERT_EQ(ServiceManager::TryGetService<LowerLayerNeed>(), static_cast<LowerLayerNeed*>(service));
    EXPECT_EQ(ServiceManager::GetService<LowerLayerNeed>()->Value(), 7);
    EXPECT_EQ(ServiceManager::Count(), 1u) << "a provision is no second service";
    EXPECT_EQ(ServiceManager::Services().size(), 1u);

    ServiceManager::UnRegister<ProvidingService>();
    EXPECT_EQ(ServiceManager::TryGetService<LowerLayerNeed>(), nullptr);

    // Unregistering, resetting and tearing everything down are three separate ways to empty the
    // registry, and each must drop the provision too. The service is therefore registered and
    // provided afresh before each of them.
    ServiceManager::Provide<LowerLayerNeed>(ServiceManager::Register<ProvidingService>());
    ServiceManager::ResetForTests();
    EXPECT_FALSE(ServiceManager::IsRegistered<LowerLayerNeed>());
    ServiceManager::Provide<LowerLayerNeed>(ServiceManager::Register<ProvidingService>());
    ServiceManager::UnRegisterAll();
    EXPECT_EQ(ServiceManager::TryGetService<LowerLayerNeed>(), nullptr);
}

// The explicit template argument makes the interface the key, although the object is a
// PopupLikeModule. Neither its class nor the common base IModule finds it.
TEST_F(RegistryTest, ModuleUnderAnInterfaceIsNotFoundUnderItsClass) {
    auto* go = engine::GameObject::Create("Popups");
    auto* popup = go->AddComponent<PopupLikeModule>();
    EXPECT_EQ(ModuleManager::RegisterModule<IPopupLike>(popup), popup);

    EXPECT_EQ(ModuleManager::GetModule<IPopupLike>(), popup);
    EXPECT_EQ(ModuleManager::GetModule<PopupLikeModule>(), nullptr);
    EXPECT_EQ(ModuleManager::GetModule<IModule>(), nullptr);
}

class ProvidingModule : public engine::Component, public IModule, public LowerLayerNeed {
  public:
    int Value() const override { return 9; }
    // Provides itself from inside its own registration, so the registry must accept a provision
    // while RegisterModule is still running. The tests never call Provide for this module.
    void OnRegister() override { game::ModuleManager::Provide<LowerLayerNeed>(this); }
    void Dispose() override { Calls().push_back("providing dispose"); }
};

TEST_F(RegistryTest, AModuleProvidedUnderAnInterfaceIsFoundByItUntilItIsUnregistered) {
    EXPECT_EQ(ModuleManager::GetModule<LowerLayerNeed>(), nullptr);
    auto* module = ModuleManager::RegisterModule<ProvidingModule>();
    ASSERT_EQ(ModuleManager::GetModule<LowerLayerNeed>(), static_cast<LowerLayerNeed*>(module));
    EXPECT_EQ(ModuleManager::GetModule<LowerLayerNeed>()->Value(), 9);
    EXPECT_EQ(ModuleManager::GetModule<ProvidingModule>(), module) << "still found under its own class";
    EXPECT_EQ(ModuleManager::Count(), 1u) << "a provision is no second module";

    Calls().clear();
    ModuleManager::UnregisterModule<ProvidingModule>();
    // The object is reachable under two keys but must be disposed once; a teardown that ran over
    // the keys would record two entries.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"providing dispose"})) << "disposed once";
    EXPECT_EQ(ModuleManager::GetModule<LowerLayerNeed>(), nullptr);

    ModuleManager::RegisterModule<ProvidingModule>();
    ModuleManager::ResetForTests();
    EXPECT_EQ(ModuleManager::GetModule<LowerLayerNeed>(), nullptr);
    ModuleManager::RegisterModule<ProvidingModule>();
    Calls().clear();
    ModuleManager::UnregisterAllModules();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"providing dispose"}));
    EXPECT_EQ(ModuleManager::GetModule<LowerLayerNeed>(), nullptr);

    // A destroyed component is found under neither key.
    auto* gone = ModuleManager::RegisterModule<ProvidingModule>();
    // Destroying the game object also destroys the module on it, without telling the registry, so
    // the lookup itself has to notice that the component is gone.
    engine::Object::DestroyImmediate(gone->gameObject());
    EXPECT_EQ(ModuleManager::GetModule<LowerLayerNeed>(), nullptr);
}

TEST_F(RegistryTest, ComponentModulesCreateOneModulesObjectOrComeFromTheScene) {
    // Makes sure no earlier object of that name is around, so the count of 1 below can only come
    // from these registrations.
    ASSERT_EQ(CountObjectsNamed("MODULES"), 0);
    auto* a = ModuleManager::RegisterModule<ComponentModule<1>>();
    auto* b = ModuleManager::RegisterModule<ComponentModule<2>>();
    EXPECT_EQ(CountObjectsNamed("MODULES"), 1);
    EXPECT_EQ(a->gameObject(), b->gameObject());
    EXPECT_EQ(a->gameObject()->name(), "MODULES");

    auto* inScene = engine::GameObject::Create("Popup")->AddComponent<PopupLikeModule>();
    // A component already in the scene is taken as the module instead of a new one being created,
    // so it stays on its own object and MODULES gains no component for it.
    EXPECT_EQ(ModuleManager::RegisterModule<PopupLikeModule>(), inScene);
    EXPECT_EQ(CountObjectsNamed("MODULES"), 1);
}

TEST_F(RegistryTest, DuplicateModuleRegistrationWarnings) {
    auto* first = ModuleManager::RegisterModule<PlainModule<1>>();
    EXPECT_EQ(ModuleManager::RegisterModule<PlainModule<1>>(), first);
    EXPECT_EQ(log().Count("[Modules] - Module PlainModule already registered!", engine::LogType::Warning), 1);

    // An instance under a taken key: its own warning, the caller gets its instance back.
    PlainModule<1> other;
    // Differs from services, which return the first instance. Here the caller gets its own pointer
    // back even though it was not stored, so the result does not prove a registration; GetModule
    // does.
    EXPECT_EQ(ModuleManager::RegisterModule<PlainModule<1>>(&other), &other);
    EXPECT_EQ(ModuleManager::GetModule<PlainModule<1>>(), first);
    EXPECT_EQ(log().Count("Module cannot be registered! ", engine::LogType::Warning), 1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"module register 1"});
}

// An exception from OnRegister does not reach the caller: it becomes a warning, with its text in
// the log. The module can still be looked up afterwards, so finding it does not mean that it
// started.
TEST_F(RegistryTest, ModuleWhoseRegisterFailsStaysStored) {
    PlainModule<2> failing;
    failing.failRegister = true;
    EXPECT_EQ(ModuleManager::RegisterModule<PlainModule<2>>(&failing), &failing);
    EXPECT_EQ(log().Count("Module cannot be registered! ", engine::LogType::Warning), 1);
    EXPECT_TRUE(log().Contains("cannot start"));
    EXPECT_EQ(ModuleManager::GetModule<PlainModule<2>>(), &failing);
}

TEST_F(RegistryTest, ModulesInitialiseInOrderAndDisposeInReverse) {
    ModuleManager::RegisterModule<PlainModule<1>>();
    // This overload takes ownership through the unique_ptr and gets the key from the pointer's
    // type. The module takes its place in the order like the others.
    ModuleManager::RegisterModule(std::make_unique<PlainModule<2>>());
    ModuleManager::RegisterModule<PlainModule<3>>();
    Calls().clear();
    ModuleManager::OnFinishLoading();
    ModuleManager::UnregisterAllModules();
    // OnFinishLoading initialises in registration order 1, 2, 3, and UnregisterAllModules then
    // disposes 3, 2, 1.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"module init 1", "module init 2", "module init 3", "dispose 3",
                                                 "dispose 2", "dispose 1"}));
    EXPECT_EQ(ModuleManager::Count(), 0u);
    EXPECT_EQ(ModuleManager::GetModule<PlainModule<1>>(), nullptr);
}

// --- module logger ---

class ConfigModuleStub : public IModule {};

TEST_F(RegistryTest, ModuleLoggerLineMarkup) {
    ConfigModuleStub module;
    // The message is logged word for word: {0} is not treated as a placeholder. The tag in
    // brackets is the class name of the module passed in.
    game::ModuleLogger::Log(&module, "Loaded {0} sheets");
    game::ModuleLogger::LogWarning(&module, "slow");
    game::ModuleLogger::LogError(&module, "broken");
    // An ASSERT, because the checks below index three lines and would read past the end if there
    // were fewer.
    ASSERT_EQ(log().lines().size(), 3u);
    EXPECT_EQ(log().lines()[0].text,
              "<color=#ffee11><b> [ConfigModuleStub] </b></color> - <i>\"Loaded {0} sheets\"</i>");
    EXPECT_EQ(log().lines()[0].type, engine::LogType::Log);
    EXPECT_EQ(log().lines()[1].text, "<color=#ffa500><b> [ConfigModuleStub] </b></color> - <i>\"slow\"</i>");
    EXPECT_EQ(log().lines()[1].type, engine::LogType::Warning);
    EXPECT_EQ(log().lines()[2].text, "<color=#f23452><b> [ConfigModuleStub] </b></color> - <i>\"broken\"</i>");
    EXPECT_EQ(log().lines()[2].type, engine::LogType::Error);
}

TEST_F(RegistryTest, ModuleLoggerLevelGatesLines) {
    struct Case {
        int level;
        int info, warnings, errors;
    };
    const Case cases[] = {{3, 1, 1, 1}, {2, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}, {-1, 0, 0, 0}};
    ConfigModuleStub module;
    for (const auto& c : cases) {
        SCOPED_TRACE("LogLevel " + std::to_string(c.level));
        // Each case counts only its own lines; without this the counts of earlier levels would add
        // up.
        log().Clear();
        game::ModuleLogger::LogLevel = c.level;
        game::ModuleLogger::Log(&module, "i");
        game::ModuleLogger::LogWarning(&module, "w");
        game::ModuleLogger::LogError(&module, "e");
        EXPECT_EQ(log().Count("[ConfigModuleStub]", engine::LogType::Log), c.info);
        EXPECT_EQ(log().Count("[ConfigModuleStub]", engine::LogType::Warning), c.warnings);
        EXPECT_EQ(log().Count("[ConfigModuleStub]", engine::LogType::Error), c.errors);
    }
}

// --- scene singleton ---

class Director : public game::SceneSingleton<Director> {};

// Instance looks for a component in the scene first and creates an object named after the class
// only if there is none. Later calls return the same one.
TEST_F(RegistryTest, SceneSingletonFindsOrCreates) {
    auto* created = Director::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject()->name(), "Director");
    EXPECT_EQ(Director::Instance(), created);

    // The reset removes the first Director, so a remembered pointer must not be returned. The one
    // placed on "Boot" is found instead, and no object named Director is created.
    engine::World::Reset();
    auto* placed = engine::GameObject::Create("Boot")->AddComponent<Director>();
    EXPECT_EQ(Director::Instance(), placed);  // the old instance went with its world
    EXPECT_EQ(CountObjectsNamed("Director"), 0);
}

}  // namespace
