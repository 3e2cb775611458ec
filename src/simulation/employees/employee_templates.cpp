/*
 * Builds the game objects of the hireable staff in code and registers one factory for each pair of
 * role and sub-type under a path-like name. Registration only stores the factories; a figure is
 * built when one of them is called with a parent transform. The factory then puts together
 * skeleton, controller, role component, buff sprites and overhead bubble, and links them through
 * refs. The path function serves registration and building alike, so a template's key and its
 * object's name agree. All figures share one skeleton data object, whose skins follow the naming
 * and counting rules of the skeleton controller.
 */
#include "simulation/employees/employee_templates.h"

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/gfx/renderer.h"
#include "framework/enum_names.h"
#include "simulation/employees/artist_behaviour.h"
#include "simulation/employees/designer_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/employees/janitor_behaviour.h"
#include "simulation/employees/lead_behaviour.h"
#include "simulation/employees/marketing_behaviour.h"
#include "simulation/employees/programmer_behaviour.h"
#include "simulation/employees/support_behaviour.h"
#include "simulation/employees/technician_behaviour.h"
#include "simulation/employees/trainer_behaviour.h"

namespace game {

namespace {

using E = Employee;
using S = EmployeeSubType;

// The role picks the concrete component, returned as its base so that the caller can fill the
// common fields without knowing the class. Default leaves the switch and gets the plain
// EmployeeBehaviour, as would a value without a case.
EmployeeBehaviour* AddRole(engine::GameObject* go, Employee role) {
    switch (role) {
        case E::Artist:
            return go->AddComponent<ArtistBehaviour>();
        case E::Designer:
            return go->AddComponent<DesignerBehaviour>();
        case E::Janitor:
            return go->AddComponent<JanitorBehaviour>();
        case E::Lead:
            return go->AddComponent<LeadBehaviour>();
        case E::Marketing:
            return go->AddComponent<MarketingBehaviour>();
        case E::Programmer:
            return go->AddComponent<ProgrammerBehaviour>();
        case E::Technician:
            return go->AddComponent<TechnicianBehaviour>();
        case E::Trainer:
            return go->AddComponent<TrainerBehaviour>();
        case E::Support:
            return go->AddComponent<SupportBehaviour>();
        case E::Default:
            break;
    }
    return go->AddComponent<EmployeeBehaviour>();
}

// The position is local to the parent, so the sprite moves and scales with it. The buff group
// relies on this.
engine::SpriteRenderer* AddSprite(const std::string& name, engine::Transform* parent, engine::Vector3 at) {
    auto* go = engine::GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    return go->AddComponent<engine::SpriteRenderer>();
}

// Returns the root object; the skeleton, its controller and the role component all sit on it,
// while the sprites hang below as children.
engine::GameObject* BuildEmployee(Employee role, EmployeeSubType subType, engine::Transform* parent) {
    std::string path = EmployeeTemplatePath(role, subType);
    // Keeps what follows the last slash: "Prefabs/Factory/Employees/Employee_Artist" gives an
    // object named "Employee_Artist".
    auto* go = engine::GameObject::Create(path.substr(path.find_last_of('/') + 1), parent);

    auto* animator = go->AddComponent<engine::spine::SkeletonAnimation>();
    animator->skeletonDataAsset = EmployeeSkeletonData();
    // Variant 0 exists for every base name, since SkinVariantCount never returns less than 2.
    // Basis_Janitor gives "BasisJanitor_0"; SetRandomSkin later swaps in a drawn variant.
    animator->initialSkinName = EmployeeSkeletonController::SkinBaseName(role, subType) + "_0";
    animator->set_figureSize({0.6f, 1.2f});
    animator->loop = true;

    auto* skeleton = go->AddComponent<EmployeeSkeletonController>();
    skeleton->Animator = engine::Ref<engine::spine::SkeletonAnimation>(animator);
    // Only a fallback for the skin choice: once OwnEmployee is set, SetRandomSkin takes role and
    // sub-type from the employee instead.
    skeleton->SubType = subType;

    EmployeeBehaviour* employee = AddRole(go, role);
    employee->Type = role;
    employee->SubType = subType;
    // Employee and controller refer to each other, so both links have to be set here, after both
    // components exist.
    employee->SkeletonController = engine::Ref<EmployeeSkeletonController>(skeleton);
    skeleton->OwnEmployee = engine::Ref<EmployeeBehaviour>(employee);
    // The clip is chosen by role alone, so all sub-types of a role share one work sound.
    employee->WorkSound = engine::AudioClips::Load("Sounds/Employees/job_" + std::string(EnumName(role)));

    // The role-buff look: a group with its particles, glow and icon, shrunk while no buff runs.
    auto* buff = engine::GameObject::Create("Buff", go->transform());
    // Group, mask and animation are the same object here, so scaling or switching one of them
    // affects all three.
    employee->BuffGroup = engine::Ref<engine::GameObject>(buff);
    employee->BuffMask = engine::Ref<engine::GameObject>(buff);
    employee->BuffAnimation = engine::Ref<engine::GameObject>(buff);
    employee->ParticleOne =
        engine::Ref<engine::SpriteRenderer>(AddSprite("ParticleOne", buff->transform(), {0, 0.4f, 0}));
    employee->ParticleTwo =
        engine::Ref<engine::SpriteRenderer>(AddSprite("ParticleTwo", buff->transform(), {0, 0.6f, 0}));
    employee->ParticleThree =
        engine::Ref<engine::SpriteRenderer>(AddSprite("ParticleThree", buff->transform(), {0, 0.8f, 0}));
    employee->BodyGlow =
        engine::Ref<engine::SpriteRenderer>(AddSprite("BodyGlow", buff->transform(), {0, 0.5f, 0.01f}));
    employee->BuffIcon = engine::Ref<engine::SpriteRenderer>(AddSprite("BuffIcon", buff->transform(), {0.3f, 1.3f, 0}));
    // Zero scale hides the whole group, as its children inherit it, while the objects and their
    // renderers stay enabled. Showing the look therefore takes a scale above zero.
    buff->transform()->set_localScale({0, 0, 0});

    auto* bubble = AddSprite("OverheadBubble", go->transform(), {0, 1.5f, 0});
    // Hidden through its renderer rather than by scale, so it is shown by enabling the sprite
    // again.
    bubble->set_enabled(false);
    employee->OverheadBubble = engine::Ref<engine::SpriteRenderer>(bubble);
    return go;
}

}  // namespace

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid. Employee::Default has no entry, hence no template is registered for it here.
const std::vector<std::pair<Employee, EmployeeSubType>>& EmployeeTemplateKeys() {
    static const std::vector<std::pair<Employee, EmployeeSubType>> keys = {
        {E::Artist, S::Basis_Artist},
        {E::Artist, S::Artist_3D},
        {E::Artist, S::Artist_Sound},
        {E::Designer, S::Basis_Designer},
        {E::Designer, S::Designer_Writer},
        {E::Designer, S::Designer_Level},
        {E::Janitor, S::Basis_Janitor},
        {E::Lead, S::Basis_Lead},
        {E::Marketing, S::Basis_Marketing},
        {E::Marketing, S::Marketing_Online},
        {E::Marketing, S::Marketing_Social},
        {E::Programmer, S::Basis_Programmer},
        {E::Programmer, S::Programmer_Frontend},
        {E::Programmer, S::Programmer_Backend},
        {E::Technician, S::Basis_Technician},
        {E::Trainer, S::Basis_Trainer},
        {E::Support, S::Basis_Support},
        {E::Support, S::Support_QA},
        {E::Support, S::Support_Admin},
    };
    return keys;
}

// The basic sub-type of a role is filed under the role's name, any other under its own. With
// Basis_Artist as the basic one, an artist ends in "Employee_Artist", while Artist_3D ends in
// "Employee_Artist_3D".
std::string EmployeeTemplatePath(Employee role, EmployeeSubType subType) {
    bool basic = subType == BasicSubType(role);
    return "Prefabs/Factory/Employees/Employee_" + std::string(basic ? EnumName(role) : EnumName(subType));
}

// The lambda runs once, at the first call; later calls return the same shared data.
engine::spine::SkeletonDataPtr EmployeeSkeletonData() {
    static const engine::spine::SkeletonDataPtr data = [] {
        std::vector<std::string> skins;
        // Adds one skin per variant, numbered from 0: "BasisJanitor" with 3 variants gives
        // "BasisJanitor_0" to "BasisJanitor_2". The count comes from the same function
        // SetRandomSkin draws with, so both change together.
        auto addSkins = [&](const std::string& base) {
            for (int i = 0; i < EmployeeSkeletonController::SkinVariantCount(base); ++i)
                skins.push_back(base + "_" + std::to_string(i));
        };
        // Walks the whole enum rather than the template keys, so a sub-type without a template
        // gets its skins too. The role passed only has to differ from Default, as SkinBaseName
        // ignores it otherwise.
        for (const auto& entry : EnumInfo<EmployeeSubType>::entries)
            addSkins(EmployeeSkeletonController::SkinBaseName(E::Artist, entry.value));
        // The loop never yields this base name, because SkinBaseName returns it only for
        // Employee::Default. It adds "investor_0" and "investor_1".
        addSkins("investor");
        std::vector<std::string> animations = {"walk",
                                               "still",
                                               "idle",
                                               "idle_designer-technician-trainer",
                                               "beat",
                                               "beatothers_lead",
                                               "exhausted",
                                               "trash",
                                               "work",
                                               "work_janitor",
                                               "work_artist",
                                               "work_designer-programmer",
                                               "work_sounddesigner",
                                               "work_backend_developer",
                                               "work_online_marketing",
                                               "work_marketing",
                                               "work_trainer",
                                               "work_server_admin",
                                               "work_support",
                                               "work_technician",
                                               "entertainother_designer",
                                               "fallschirm_investor_start:2.5",
                                               "fallschirm_investor_loop",
                                               "fallschirm_investor_ende",
                                               "spiel_golf_investor_start",
                                               "spiel_golf_investor_loop",
                                               "bogenschieszen_investor_start",
                                               "bogenschieszen_investor_loop",
                                               "use"};
        return engine::spine::SkeletonData::Create("employee", skins, animations);
    }();
    return data;
}

void RegisterEmployeeTemplates() {
    // Each factory holds its own copies of role and sub-type, because it is called after the loop
    // variables are gone.
    for (const auto& [role, subType] : EmployeeTemplateKeys())
        engine::Templates::Register(EmployeeTemplatePath(role, subType),
                                    [role = role, subType = subType](engine::Transform* parent) {
                                        return BuildEmployee(role, subType, parent);
                                    });
}

}  // namespace game
