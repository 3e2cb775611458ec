// Stub bodies of the role components; replaced file by file.
#include "simulation/employees/artist_behaviour.h"
#include "simulation/employees/designer_behaviour.h"
#include "simulation/employees/janitor_behaviour.h"
#include "simulation/employees/lead_behaviour.h"
#include "simulation/employees/marketing_behaviour.h"
#include "simulation/employees/programmer_behaviour.h"
#include "simulation/employees/support_behaviour.h"
#include "simulation/employees/technician_behaviour.h"
#include "simulation/employees/trainer_behaviour.h"

namespace game {

// Static members and the methods below may be defined only once in a program, so a role's bodies
// come either from here or from its own source file, not from both.
WaitingList<JanitorBehaviour> JanitorBehaviour::WaitingJanitors;
WaitingList<LeadBehaviour> LeadBehaviour::WaitingLeads;
WaitingList<TechnicianBehaviour> TechnicianBehaviour::WaitingTechnicians;

// Passes the state on without touching the waiting list, so no janitor is entered there by this
// body. The lead and technician setters below do the same.
void JanitorBehaviour::set_currentState(EmployeeState s) { EmployeeBehaviour::set_currentState(s); }
void JanitorBehaviour::GetCalled(DirtBehaviour*) {}
void JanitorBehaviour::Awake() { EmployeeBehaviour::Awake(); }
void JanitorBehaviour::OnDestroy() { EmployeeBehaviour::OnDestroy(); }

void LeadBehaviour::set_currentState(EmployeeState s) { EmployeeBehaviour::set_currentState(s); }
// With a constant false, no lead ever counts as ready to be called.
bool LeadBehaviour::LeadReady() const { return false; }
// Queues no errand and leaves the target unlocked.
void LeadBehaviour::GetCalled(EmployeeBehaviour*) {}
void LeadBehaviour::EmptyCallback() {}
void LeadBehaviour::Awake() { EmployeeBehaviour::Awake(); }
void LeadBehaviour::OnDestroy() { EmployeeBehaviour::OnDestroy(); }

void TechnicianBehaviour::set_currentState(EmployeeState s) { EmployeeBehaviour::set_currentState(s); }
void TechnicianBehaviour::GetCalled(DeskBehaviour*) {}
void TechnicianBehaviour::Awake() { EmployeeBehaviour::Awake(); }
void TechnicianBehaviour::OnDestroy() { EmployeeBehaviour::OnDestroy(); }

// Starts no routine, so the flag and multiplier stay set until other code resets them.
void ProgrammerBehaviour::BuffProgrammer(float time, float m) {
    buffTime = time;
    Buffed = true;
    multiplier = m;
}
HexavigesimalNumber ProgrammerBehaviour::GetGeneratedMoney() const { return HexavigesimalNumber(); }
// Leaves baseTask and moneyService null, as nothing here fills them.
void ProgrammerBehaviour::Awake() { EmployeeBehaviour::Awake(); }
// The co_return is what makes this body a coroutine and so produces the Routine it must return; it
// ends without waiting.
engine::Routine ProgrammerBehaviour::BuffRoutine(float) { co_return; }

float ArtistBehaviour::GetGeneratedHappiness() const { return 0; }
void ArtistBehaviour::Awake() { EmployeeBehaviour::Awake(); }

void DesignerBehaviour::GenerateDailyTasks() {}
void DesignerBehaviour::EmptyCallback() {}
void DesignerBehaviour::Awake() { EmployeeBehaviour::Awake(); }

void MarketingBehaviour::Awake() { EmployeeBehaviour::Awake(); }
void SupportBehaviour::Awake() { EmployeeBehaviour::Awake(); }
void TrainerBehaviour::Awake() { EmployeeBehaviour::Awake(); }

}  // namespace game
