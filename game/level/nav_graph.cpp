#include "game/level/nav_graph.hpp"

#include <cmath>
#include <limits>
#include <queue>

#include "engine/core/transform.hpp"

namespace game {

const std::vector<std::vector<int>>& NavGraph::Adjacency() const {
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

engine::Vec3 NavGraph::NodeWorld(int i) const {
  return transform()->TransformPoint(nodes[static_cast<size_t>(i)]);
}

int NavGraph::Nearest(const engine::Vec3& world) const {
  const engine::Vec3 local = transform()->InverseTransformPoint(world);
  int best = -1;
  float bestD = std::numeric_limits<float>::max();
  for (size_t i = 0; i < nodes.size(); ++i) {
    const float dx = nodes[i].x - local.x, dz = nodes[i].z - local.z;
    const float d = dx * dx + dz * dz;
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

std::vector<int> NavGraph::Path(int a, int b) const {
  const auto& adj = Adjacency();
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
    if (d > dist[u]) continue;
    if (u == b) break;
    for (int v : adj[u]) {
      const engine::Vec3 s = nodes[v] - nodes[u];
      const float nd = d + std::sqrt(s.x * s.x + s.z * s.z);
      if (nd < dist[v]) {
        dist[v] = nd;
        prev[v] = u;
        open.push({nd, v});
      }
    }
  }
  if (a != b && prev[b] < 0) return {};
  std::vector<int> path;
  for (int v = b; v >= 0; v = prev[v]) {
    path.push_back(v);
    if (v == a) break;
  }
  return {path.rbegin(), path.rend()};
}

engine::GameObject* NavGraph::DoorAt(int node) const {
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
