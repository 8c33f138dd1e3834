/*
 * Answers route queries on a house's walkable nodes: Nearest turns a world point into a node
 * index, Path links two indices, and ActionBetween, DoorAt and CoverOf tell which object belongs
 * to a step, node or spot. Positions are stored in map-local space and converted through the
 * transform. Walking links come from a cached adjacency list, while stairs and elevators are added
 * per search because the caller's filter may change its answer.
 */
#include "game/level/nav_graph.hpp"

#include <cmath>
#include <limits>
#include <queue>

#include "engine/core/transform.hpp"

namespace game {

const std::vector<std::vector<int>>& NavGraph::Adjacency() const {
  // The cache is checked by node count alone, so links must be final before the first call. Pairs
  // that name a missing node are skipped, as is an odd last entry.
  if (_adjacency.size() != nodes.size()) {
    _adjacency.assign(nodes.size(), {});
    const int n = static_cast<int>(nodes.size());
    for (size_t i = 0; i + 1 < links.size(); i += 2) {
      const int a = links[i], b = links[i + 1];
      if (a < 0 || b < 0 || a >= n || b >= n) continue;
      _adjacency[a].push_back(b);
      _adjacency[b].push_back(a);
    }
  }
  return _adjacency;
}

// Does no range check: a -1 from Nearest must be caught before it gets here.
engine::Vec3 NavGraph::NodeWorld(int i) const {
  return transform()->TransformPoint(nodes[static_cast<size_t>(i)]);
}

int NavGraph::Nearest(const engine::Vec3& world) const {
  const engine::Vec3 local = transform()->InverseTransformPoint(world);
  int best = -1;
  float bestD = std::numeric_limits<float>::max();
  for (size_t i = 0; i < nodes.size(); ++i) {
    const float dx = nodes[i].x - local.x, dz = nodes[i].z - local.z;
    // Storeys lie a few units apart: ten times the height keeps a point on its own floor's nodes
    // (mid-climb it is near the floor it is closer to).
    const float dy = (nodes[i].y - local.y) * 10.0f;
    // Squared distance is enough for comparing. A node 3 units away on the same floor scores 9,
    // one 3 units straight overhead 900. On a tie the lower index wins.
    const float d = dx * dx + dz * dz + dy * dy;
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

NavGraph::Action NavGraph::ActionBetween(int from, int to) const {
  Action a;
  for (size_t i = 0; i + 1 < stairNodes.size(); i += 2)
    if ((stairNodes[i] == from && stairNodes[i + 1] == to) || (stairNodes[i] == to && stairNodes[i + 1] == from)) {
      a.kind = Action::Kind::Stairs;
      // One object per node pair, hence i / 2; the elevator list below holds two per pair and
      // shares the index i. If the object list is too short, the kind is still set and the object
      // is null.
      a.object = i / 2 < stairs.size() ? stairs[i / 2].get() : nullptr;
      return a;
    }
  for (size_t i = 0; i + 1 < elevatorNodes.size(); i += 2) {
    const bool up = elevatorNodes[i] == from && elevatorNodes[i + 1] == to;
    const bool down = elevatorNodes[i] == to && elevatorNodes[i + 1] == from;
    if (!up && !down) continue;
    a.kind = Action::Kind::Elevator;
    engine::GameObject* lower = i < elevators.size() ? elevators[i].get() : nullptr;
    engine::GameObject* upper = i + 1 < elevators.size() ? elevators[i + 1].get() : nullptr;
    // For the pair {4, 9}, going from 9 to 4 taps the upper station and ends at the lower one.
    a.object = up ? lower : upper;
    a.other = up ? upper : lower;
    return a;
  }
  return a;
}

std::vector<int> NavGraph::Path(int a, int b, const ActionFilter& usable) const {
  const auto& adj = Adjacency();
  // Steps between storeys, each way; their cost is the height climbed, three times over (a climb or
  // a ride takes longer than a walk of the same length).
  std::vector<std::vector<std::pair<int, float>>> jumps(nodes.size());
  const int count = static_cast<int>(nodes.size());
  auto jump = [&](const std::vector<int>& pairs) {
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
      const int p = pairs[i], q = pairs[i + 1];
      if (p < 0 || q < 0 || p >= count || q >= count) continue;
      const float cost = 3.0f * glm::distance(nodes[p], nodes[q]);
      // The filter is asked for each direction separately, so an elevator can be open one way and
      // closed the other. Nodes 4 units apart cost 12.
      for (auto [from, to] : {std::pair{p, q}, std::pair{q, p}})
        if (!usable || usable(from, to, ActionBetween(from, to))) jumps[from].push_back({to, cost});
    }
  };
  jump(stairNodes);
  jump(elevatorNodes);
  const int n = static_cast<int>(nodes.size());
  if (a < 0 || b < 0 || a >= n || b >= n) return {};
  // Dijkstra over straight and diagonal links (graphs are a few hundred nodes).
  std::vector<float> dist(n, std::numeric_limits<float>::max());
  std::vector<int> prev(n, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  dist[a] = 0;
  open.push({0, a});
  while (!open.empty()) {
    auto [d, u] = open.top();
    open.pop();
    // A node is pushed again whenever a shorter way to it turns up; this drops its outdated
    // entries.
    if (d > dist[u]) continue;
    // No cost is negative, so the distance of b is final once it leaves the queue.
    if (u == b) break;
    for (int v : adj[u]) {
      const engine::Vec3 s = nodes[v] - nodes[u];
      // Walking is measured on the floor plane only; height differences between linked nodes cost
      // nothing.
      const float nd = d + std::sqrt(s.x * s.x + s.z * s.z);
      if (nd < dist[v]) {
        dist[v] = nd;
        prev[v] = u;
        open.push({nd, v});
      }
    }
    for (auto [v, cost] : jumps[u]) {
      const float nd = d + cost;
      if (nd < dist[v]) {
        dist[v] = nd;
        prev[v] = u;
        open.push({nd, v});
      }
    }
  }
  // A node without a predecessor was never reached. When a equals b the result is that single
  // node.
  if (a != b && prev[b] < 0) return {};
  std::vector<int> path;
  for (int v = b; v >= 0; v = prev[v]) {
    path.push_back(v);
    if (v == a) break;
  }
  return {path.rbegin(), path.rend()};
}

engine::GameObject* NavGraph::DoorAt(int node) const {
  // Stops at the shorter of the two lists and returns the first match, so a second door listed for
  // the same node is not seen.
  for (size_t i = 0; i < doorNodes.size() && i < doors.size(); ++i)
    if (doorNodes[i] == node) return doors[i].get();
  return nullptr;
}

engine::GameObject* NavGraph::CoverOf(const engine::GameObject* spot) const {
  for (size_t i = 0; i < covers.size() && i < coveredSpots.size(); ++i)
    if (coveredSpots[i].get() == spot) return covers[i].get();
  return nullptr;
}

}  // namespace game
