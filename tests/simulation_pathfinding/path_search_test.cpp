// The greedy path search and the linking of room waypoints, on graphs built in the test.
#include <gtest/gtest.h>

#include <map>

#include "simulation/pathfinding_service.h"
#include "simulation_pathfinding/path_graph.h"
#include "support/engine_fixture.h"

namespace {

using game::ConnectionStatus;
using game::NeighborDirection;
using game::WaypointRoom;
using game::WaypointScript;
using paths_test::Link;
using paths_test::LinkCount;
using paths_test::MakePoint;
using paths_test::MakeRoom;
using paths_test::Names;
using Path = std::vector<std::string>;

// One service instance serves all searches of a test, so values left over from one search would
// show up in the next.
class PathSearchTest : public testing_support::EngineTest {
  protected:
    game::PathfindingService service;
};

TEST_F(PathSearchTest, PathLeavesOutStartAndEndsAtTheGoal) {
    auto* s = MakePoint("S", 0, 0);
    auto* a = MakePoint("A", 1, 0);
    auto* b = MakePoint("B", 2, 0);
    auto* g = MakePoint("G", 3, 0);
    Link(s, a);
    Link(a, b);
    Link(b, g);
    // The links form the chain S-A-B-G. Backwards the same chain must give B, A, S, so links work
    // both ways and the start is left out at either end.
    EXPECT_EQ(Names(service.FindWay(s, g)), (Path{"A", "B", "G"}));
    EXPECT_EQ(Names(service.FindWay(g, s)), (Path{"B", "A", "S"}));
    EXPECT_EQ(Names(service.FindWay(s, a)), (Path{"A"}));
}

TEST_F(PathSearchTest, NoWayGivesAnEmptyPath) {
    auto* s = MakePoint("S", 0, 0);
    auto* a = MakePoint("A", 1, 0);
    auto* island = MakePoint("Island", 5, 0);
    auto* lonely = MakePoint("Lonely", 9, 0);
    // Only S and A are joined. Island and Lonely keep empty neighbour lists, which gives one case
    // with a goal nobody reaches and one with a start that leads nowhere.
    Link(s, a);
    EXPECT_TRUE(service.FindWay(s, island).empty()) << "unreachable goal";
    EXPECT_TRUE(service.FindWay(lonely, s).empty()) << "a start without neighbours has nothing to examine";
    EXPECT_TRUE(service.FindWay(s, s).empty()) << "a search from a waypoint to itself";
    EXPECT_TRUE(service.FindWay(nullptr, s).empty());
}

TEST_F(PathSearchTest, FirstNeighbourIsExaminedFirstThenTheNearestIsPreferred) {
    // S lists A first; B is nearer to the goal. A reaches the goal directly, so the first pass
    // (which takes A unsorted) already finds G through A.
    {
        auto* s = MakePoint("S", 0, 0);
        auto* a = MakePoint("A", 0, 5);
        auto* b = MakePoint("B", 4, 0);
        auto* c = MakePoint("C", 5, 0);
        auto* g = MakePoint("G", 6, 0);
        // The order of these two links matters: it puts A before B in S's neighbours. By distance
        // alone B would go first, being 2 from G while A is about 7.8 away.
        Link(s, a);
        Link(s, b);
        Link(a, g);
        Link(b, c);
        Link(c, g);
        EXPECT_EQ(Names(service.FindWay(s, g)), (Path{"A", "G"}));
    }
    // When A leads away, the second pass takes B, the nearer one, before A's far neighbour.
    {
        // The points of the first block still exist, as the braces end only the pointers. No link
        // joins the two graphs, so they cannot affect this search.
        auto* s = MakePoint("S2", 0, 10);
        auto* a = MakePoint("A2", -5, 10);
        auto* far = MakePoint("Far", -9, 10);
        auto* b = MakePoint("B2", 4, 10);
        auto* g = MakePoint("G2", 6, 10);
        // A2 is again listed first, but examining it only turns up Far, 15 from the goal. B2 is 2
        // away, so it goes next and reaches G2 before Far is examined.
        Link(s, a);
        Link(s, b);
        Link(a, far);
        Link(far, g);
        Link(b, g);
        EXPECT_EQ(Names(service.FindWay(s, g)), (Path{"B2", "G2"}));
    }
}

TEST_F(PathSearchTest, EqualRangesAreExaminedInTheOrderFound) {
    // Both detours are equally far from the goal; the one found first wins.
    auto* s = MakePoint("S", 0, 0);
    auto* first = MakePoint("Start", 1, 0);  // first neighbour, taken in the unsorted first pass
    // Up and Down lie one unit above and below the line to G, so both are the square root of 5,
    // about 2.24, from it.
    auto* up = MakePoint("Up", 2, 1);
    auto* down = MakePoint("Down", 2, -1);
    auto* g = MakePoint("G", 4, 0);
    Link(s, first);
    // Up is linked before Down, and this order alone decides the tie. Swapping the two lines would
    // change the expected path.
    Link(first, up);
    Link(first, down);
    Link(up, g);
    Link(down, g);
    EXPECT_EQ(Names(service.FindWay(s, g)), (Path{"Start", "Up", "G"}));
}

TEST_F(PathSearchTest, PairsLinkedTwiceAndRevisitedStartChangeNothing) {
    auto* s = MakePoint("S", 0, 0);
    auto* a = MakePoint("A", 1, 0);
    auto* g = MakePoint("G", 2, 0);
    // Each pair is entered twice in both neighbour lists, and A also lists S. Neither the repeats
    // nor the way back to the start may add a step to the path.
    Link(s, a);
    Link(s, a);
    Link(a, g);
    Link(a, g);
    EXPECT_EQ(Names(service.FindWay(s, g)), (Path{"A", "G"}));
    EXPECT_EQ(Names(service.FindWay(s, g)), (Path{"A", "G"})) << "scratch values of the last search are reset";
}

TEST_F(PathSearchTest, SetRangeIsTheStraightLineDistanceIn3D) {
    auto* a = MakePoint("A", 0, 0);
    auto* b = MakePoint("B", 3, 4);
    // MakePoint always sets z to 0, so the depth is given afterwards. The distance is the root of
    // 9 + 16 + 144, which is 13; without z it would be 5.
    b->transform()->set_position({3, 4, 12});
    // The result is written to the Range of the first argument.
    service.SetRange(a, b);
    EXPECT_FLOAT_EQ(a->Range, 13.f);
}

TEST_F(PathSearchTest, DestroyedWaypointLeavesTheGraph) {
    auto* s = MakePoint("S", 0, 0);
    auto* a = MakePoint("A", 1, 0);
    auto* g = MakePoint("G", 2, 0);
    Link(s, a);
    Link(a, g);
    // Waypoints enter AllWaypoints when they start, which takes a frame, so the count of 3 is read
    // only after one has run.
    RunFrames(1);
    EXPECT_EQ(WaypointScript::AllWaypoints.size(), 3u);
    // A is the only bridge between S and G. Its destruction must also clear it from S's
    // neighbours, or the next search would follow a pointer to a destroyed waypoint.
    engine::Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(WaypointScript::AllWaypoints.size(), 2u);
    EXPECT_TRUE(s->Neighbors.empty());
    EXPECT_TRUE(service.FindWay(s, g).empty());
}

// ---------------------------------------------------------------- room linking

class RoomLinkTest : public testing_support::EngineTest {
  protected:
    /// Rooms by the cells they cover.
    std::map<std::pair<int, int>, WaypointRoom*> cells;
    // Enters the room under every cell it covers, so a room at column 1, floor 0 that is 1 wide
    // and 2 high is found at (1, 0) and (1, 1). A later room on the same cell replaces the earlier
    // one.
    void Occupy(WaypointRoom* room, int column, int floor, int width, int height) {
        for (int i = 0; i < width; ++i)
            for (int j = 0; j < height; ++j) cells[{column + i, floor + j}] = room;
    }
    // The returned function reads cells when it is called, so rooms occupied later are found too.
    // It holds a pointer to the fixture and must not outlive it. A cell without a room gives null.
    WaypointRoom::RoomLookup Lookup() {
        return [this](int column, int floor) -> WaypointRoom* {
            auto it = cells.find({column, floor});
            return it == cells.end() ? nullptr : it->second;
        };
    }
};

TEST_F(RoomLinkTest, OpenSidesLinkEveryPointToEveryPointAcrossTheSharedSide) {
    constexpr auto Closed = ConnectionStatus::Closed;
    // A shaft room at column 0 with two points open to the right, one closed; an office to its right.
    auto shaft =
        MakeRoom("Shaft", {{"board", 0, 0}, {"ride", 0, 0.5f}, {"wall", 0, 1, Closed, Closed, Closed, Closed}});
    // The sides of a PointDef come in the order left, right, up, down, so the single Closed on
    // desk shuts its left side and the others stay open.
    auto office = MakeRoom("Office", {{"door", 1, 0}, {"desk", 2, 0, Closed}});
    Occupy(shaft.room, 0, 3, 1, 1);
    Occupy(office.room, 1, 3, 3, 1);
    // Only the office runs a pass, with the same column, floor, width and height it was occupied
    // with. The cell to its left, (0, 3), is the shaft's, and this one pass has to fill the lists
    // of both rooms.
    office.room->LinkWithRoomsAround(1, 3, 3, 1, Lookup());

    auto [board, ride, wall] = std::tie(shaft.points[0], shaft.points[1], shaft.points[2]);
    auto [door, desk] = std::tie(office.points[0], office.points[1]);
    EXPECT_EQ(LinkCount(door, board), 1);
    EXPECT_EQ(LinkCount(door, ride), 1);
    EXPECT_EQ(LinkCount(board, door), 1) << "links go both ways";
    EXPECT_EQ(LinkCount(door, wall), 0) << "a closed side takes no links";
    EXPECT_TRUE(desk->Neighbors.empty()) << "desk is closed on the shared (left) side";
    // Level comes from the floor passed to the linking call, as the points themselves lie at y 0.
    for (auto* w : office.points) EXPECT_EQ(w->Level, 3);
    EXPECT_TRUE(office.room->ReadyToUse);
}

TEST_F(RoomLinkTest, RoomBesideTwoRoomsLinksEachOnceAndAFullLoadLinksPairsTwice) {
    // Shafts of floors 0 and 1 (column 0), a two-floor office at column 1 covering both floors.
    auto lower = MakeRoom("Lower", {{"l", 0, 0}});
    auto upper = MakeRoom("Upper", {{"u", 0, 1.5f}});
    auto tall = MakeRoom("Tall", {{"t", 1, 0}});
    Occupy(lower.room, 0, 0, 1, 1);
    Occupy(upper.room, 0, 1, 1, 1);
    Occupy(tall.room, 1, 0, 1, 2);
    // On its left the tall room meets (0, 0), held by Lower, and (0, 1), held by Upper, so a
    // single pass has to link it with both.
    tall.room->LinkWithRoomsAround(1, 0, 1, 2, Lookup());
    EXPECT_EQ(LinkCount(tall.points[0], lower.points[0]), 1);
    EXPECT_EQ(LinkCount(tall.points[0], upper.points[0]), 1) << "two cells of one room beside it: linked once";

    // Loading: every room runs its pass once all are placed, so each touching pair is linked twice.
    lower.room->LinkWithRoomsAround(0, 0, 1, 1, Lookup());
    upper.room->LinkWithRoomsAround(0, 1, 1, 1, Lookup());
    // One link comes from the tall room's pass and one from Lower's. Lower and Upper likewise get
    // one from each of their own passes, through the up and the down side.
    EXPECT_EQ(LinkCount(tall.points[0], lower.points[0]), 2);
    EXPECT_EQ(LinkCount(lower.points[0], upper.points[0]), 2);
    EXPECT_EQ(LinkCount(upper.points[0], lower.points[0]), 2);
    EXPECT_EQ(upper.points[0]->Level, 1);
    game::PathfindingService service;
    // The doubled links give the same one-step path as single ones would.
    EXPECT_EQ(Names(service.FindWay(lower.points[0], upper.points[0])), (Path{"u"}));
}

TEST_F(RoomLinkTest, CornerCellsAreNotNeighbours) {
    auto room = MakeRoom("Room", {{"r", 0, 0}});
    auto corner = MakeRoom("Corner", {{"c", 1, 1}});
    Occupy(room.room, 0, 0, 1, 1);
    Occupy(corner.room, 1, 1, 1, 1);
    // The corner room at (1, 1) touches (0, 0) only diagonally. The four cells that share a side
    // with the room are empty, so no link may appear.
    room.room->LinkWithRoomsAround(0, 0, 1, 1, Lookup());
    EXPECT_TRUE(room.points[0]->Neighbors.empty());
}

TEST_F(RoomLinkTest, SingleNeighbourLinksOpenPointsWhenItsOppositeSideIsOpen) {
    auto room = MakeRoom("Ground", {{"a", 0, 0}, {"b", 0.5f, 0, ConnectionStatus::Closed}});
    auto* street = MakePoint("Street", -2, 0);
    // The direction is seen from the room: its left side faces the street point, whose right side
    // must then be open. Point b is closed on the left and gets no link.
    room.room->SetSingleNeighbor(street, NeighborDirection::Left);
    EXPECT_EQ(LinkCount(street, room.points[0]), 1);
    EXPECT_EQ(LinkCount(room.points[0], street), 1);
    EXPECT_EQ(LinkCount(street, room.points[1]), 0);

    auto* closedStreet = MakePoint("ClosedStreet", 3, 0);
    // For a neighbour on the right, the facing side of the street point is its left. Both room
    // points are open to the right, so this closed side alone prevents the links.
    closedStreet->Left = ConnectionStatus::Closed;
    room.room->SetSingleNeighbor(closedStreet, NeighborDirection::Right);
    EXPECT_TRUE(closedStreet->Neighbors.empty()) << "the street point's facing side is closed";
}

TEST_F(RoomLinkTest, UnregisterNeighborsTakesTheRoomOutOfOthersLists) {
    auto a = MakeRoom("A", {{"a", 0, 0}});
    auto b = MakeRoom("B", {{"b", 1, 0}});
    a.room->SetNeighbor(b.room, NeighborDirection::Right);
    // Works on one side only: B no longer lists A's point, while A's point still lists B's.
    a.room->UnregisterNeighbors();
    EXPECT_TRUE(b.points[0]->Neighbors.empty());
    EXPECT_EQ(LinkCount(a.points[0], b.points[0]), 1) << "the room's own lists stay";
}

TEST_F(RoomLinkTest, OppositeDirections) {
    EXPECT_EQ(WaypointRoom::GetOpposite(NeighborDirection::Left), NeighborDirection::Right);
    EXPECT_EQ(WaypointRoom::GetOpposite(NeighborDirection::Right), NeighborDirection::Left);
    EXPECT_EQ(WaypointRoom::GetOpposite(NeighborDirection::Up), NeighborDirection::Down);
    EXPECT_EQ(WaypointRoom::GetOpposite(NeighborDirection::Down), NeighborDirection::Up);
    // A value outside the four directions falls back to Left and logs one error that carries the
    // number.
    EXPECT_EQ(WaypointRoom::GetOpposite(static_cast<NeighborDirection>(7)), NeighborDirection::Left);
    EXPECT_EQ(log().Count("Couldnt find opposite Direction: 7", engine::LogType::Error), 1);
}

TEST_F(RoomLinkTest, WaypointsStartIntoTheListAndRoomsCollectOnlyActiveOnes) {
    auto room = MakeRoom("Room", {{"a", 0, 0}, {"b", 1, 0}});
    room.points[1]->gameObject()->SetActive(false);
    // MakeRoom has already run Setup with both points active. The second run must collect afresh,
    // giving 1 point instead of keeping the old 2 or adding to them.
    room.room->Setup();
    EXPECT_EQ(room.room->GetAllWaypoints().size(), 1u);
    EXPECT_EQ(room.points[0]->ParentRoom, room.room);
    RunFrames(1);
    EXPECT_EQ(WaypointScript::AllWaypoints.size(), 1u) << "the inactive waypoint has not started";
    EXPECT_TRUE(room.room->ReadyToUse);
}

}  // namespace
