#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"

namespace game {

/// The walkable cells of a house (written by the house compiler) as a graph: node positions on the
/// floor and undirected links between neighbouring cells. Read by the autoplay bot to steer.
class NavGraph : public engine::Component {
 public:
  float cell = 1;                   ///< grid spacing of the nodes
  std::vector<engine::Vec3> nodes;  ///< map-local floor points
  std::vector<int> links;           ///< pairs of node indices, flattened
  /// Nodes in a doorway with a hinged door, and the door objects there: a walk through one of
  /// them needs a tap on a closed door first. Locked doors have no node.
  std::vector<int> doorNodes;
  std::vector<engine::Ref<engine::GameObject>> doors;
  /// What stands over a hiding spot (a cupboard, fridge or prop, tapped from the spot's front),
  /// and the spots they cover, in step.
  std::vector<engine::Ref<engine::GameObject>> covers;
  std::vector<engine::Ref<engine::GameObject>> coveredSpots;
  /// Taps that take the seeker to another storey. Each staircase: its foot and landing nodes (pairs,
  /// flattened) and its object. Each elevator pair: the nodes in front of its lower and upper stations
  /// (pairs, flattened) and the two station objects, lower then upper.
  std::vector<int> stairNodes;
  std::vector<engine::Ref<engine::GameObject>> stairs;
  std::vector<int> elevatorNodes;
  std::vector<engine::Ref<engine::GameObject>> elevators;

  /// A move between storeys along the walk: from node `from` to node `to`.
  struct Action {
    enum class Kind { None, Stairs, Elevator } kind = Kind::None;
    engine::GameObject* object = nullptr;  ///< the staircase, or the station tapped at `from`
    engine::GameObject* other = nullptr;   ///< the station the ride ends at
  };
  /// The staircase or elevator joining two nodes, if the step from one to the other is one.
  Action ActionBetween(int from, int to) const;
  /// Whether a step between storeys may be taken now (an elevator rides only from its cabin's station).
  using ActionFilter = std::function<bool(int from, int to, const Action& action)>;

  /// The door object at node i, or nullptr.
  engine::GameObject* DoorAt(int node) const;
  /// What covers the spot object, or nullptr.
  engine::GameObject* CoverOf(const engine::GameObject* spot) const;

  /// Index of the node nearest to a world point, or -1 without nodes; a node on another storey is far.
  int Nearest(const engine::Vec3& world) const;
  /// World position of node i.
  engine::Vec3 NodeWorld(int i) const;
  /// Shortest node path from a to b (both included), empty when unconnected. Stairs and elevators
  /// are taken where `usable` allows them (all of them without one).
  std::vector<int> Path(int a, int b, const ActionFilter& usable = {}) const;
  /// Neighbours of every node on its own storey (built on first use); stairs and elevators not included.
  const std::vector<std::vector<int>>& Adjacency() const;

  static void Reflect(engine::TypeBuilder<NavGraph>& t) {
    t.Field("cell", &NavGraph::cell)
        .Field("nodes", &NavGraph::nodes)
        .Field("links", &NavGraph::links)
        .Field("doorNodes", &NavGraph::doorNodes)
        .Field("doors", &NavGraph::doors)
        .Field("covers", &NavGraph::covers)
        .Field("coveredSpots", &NavGraph::coveredSpots)
        .Field("stairNodes", &NavGraph::stairNodes)
        .Field("stairs", &NavGraph::stairs)
        .Field("elevatorNodes", &NavGraph::elevatorNodes)
        .Field("elevators", &NavGraph::elevators);
  }

 private:
  mutable std::vector<std::vector<int>> _adjacency;
};

}  // namespace game
