// Writes the preview's three models (sphere.mesh, cylinder.mesh, cube.mesh) into a
// folder. Each has positions, normals, one texture-coordinate set and tangents.
//
//   quiltora-mesh-tool OUTPUT_FOLDER
//
// Texture coordinates keep texels square and wrap a whole number of times, so a
// seamless material tiles without a visible join: u grows to the right and v downward
// as seen from outside, which makes dP/dv = cross(tangent, normal) on every face.
#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreMeshSerializer.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds one quad of a grid whose corners are numbered row by row: (top-left, bottom-left,
// bottom-right) and (top-left, bottom-right, top-right), counter-clockwise from outside.
void AddQuad(Ogre::ManualObject& object, uint32_t topLeft, uint32_t bottomLeft, uint32_t bottomRight,
             uint32_t topRight) {
  object.triangle(topLeft, bottomLeft, bottomRight);
  object.triangle(topLeft, bottomRight, topRight);
}

// Radius 0.5; u runs 0..2 around and v 0..1 from the north pole to the south pole, so a
// texel covers the same distance both ways at the equator.
void BuildSphere(Ogre::ManualObject& object) {
  const int segments = 96;
  const int rings = 48;
  for (int i = 0; i <= rings; ++i) {
    const float theta = kPi * static_cast<float>(i) / rings;
    for (int j = 0; j <= segments; ++j) {
      const float phi = 2.0f * kPi * static_cast<float>(j) / segments;
      const Ogre::Vector3 normal(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
      object.position(normal * 0.5f);
      object.normal(normal);
      object.textureCoord(2.0f * static_cast<float>(j) / segments, static_cast<float>(i) / rings);
    }
  }
  const uint32_t row = segments + 1;
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      const uint32_t a = i * row + j;
      // The triangles that would collapse onto a pole are left out.
      if (i > 0) object.triangle(a, a + row, a + row + 1);
      if (i < rings - 1) object.triangle(a, a + row + 1, a + 1);
    }
  }
}

// Diameter 1, height pi / 3 with flat caps; u runs 0..3 around and v 0..1 down the
// side, the caps mapped flat at the same texel size.
void BuildCylinder(Ogre::ManualObject& object) {
  const int segments = 96;
  const float height = kPi / 3.0f;
  const float texelScale = 3.0f / kPi;  // texture units per unit of length
  for (int i = 0; i <= 1; ++i) {
    for (int j = 0; j <= segments; ++j) {
      const float phi = 2.0f * kPi * static_cast<float>(j) / segments;
      const Ogre::Vector3 normal(std::sin(phi), 0.0f, std::cos(phi));
      object.position(normal.x * 0.5f, height * (0.5f - static_cast<float>(i)), normal.z * 0.5f);
      object.normal(normal);
      object.textureCoord(3.0f * static_cast<float>(j) / segments, static_cast<float>(i));
    }
  }
  const uint32_t row = segments + 1;
  for (int j = 0; j < segments; ++j) AddQuad(object, j, j + row, j + row + 1, j + 1);
  uint32_t next = 2 * row;
  // Caps: a centre vertex and a ring each; v follows +z on the top and -z on the bottom.
  for (int side = 0; side < 2; ++side) {
    const float y = side == 0 ? 0.5f * height : -0.5f * height;
    const float vSign = side == 0 ? 1.0f : -1.0f;
    const uint32_t centre = next;
    object.position(0.0f, y, 0.0f);
    object.normal(0.0f, side == 0 ? 1.0f : -1.0f, 0.0f);
    object.textureCoord(0.5f * texelScale, 0.5f * texelScale);
    for (int j = 0; j <= segments; ++j) {
      const float phi = 2.0f * kPi * static_cast<float>(j) / segments;
      const float x = 0.5f * std::sin(phi);
      const float z = 0.5f * std::cos(phi);
      object.position(x, y, z);
      object.normal(0.0f, side == 0 ? 1.0f : -1.0f, 0.0f);
      object.textureCoord((x + 0.5f) * texelScale, (vSign * z + 0.5f) * texelScale);
    }
    for (int j = 0; j < segments; ++j) {
      // The ring turns counter-clockwise seen from above, clockwise seen from below.
      if (side == 0) object.triangle(centre, centre + 1 + j, centre + 2 + j);
      else object.triangle(centre, centre + 2 + j, centre + 1 + j);
    }
    next = centre + segments + 2;
  }
}

// Edge 1; each face maps the whole texture once.
void BuildCube(Ogre::ManualObject& object) {
  struct TFace {
    Ogre::Vector3 normal;
    Ogre::Vector3 tangent;
  };
  const TFace faces[] = {
      {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {-1, 0, 0}}, {{1, 0, 0}, {0, 0, -1}},
      {{-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}},   {{0, -1, 0}, {1, 0, 0}},
  };
  uint32_t base = 0;
  for (const TFace& face : faces) {
    const Ogre::Vector3 down = face.tangent.crossProduct(face.normal);  // direction of growing v
    for (int corner = 0; corner < 4; ++corner) {
      const float u = static_cast<float>(corner & 1);
      const float v = static_cast<float>(corner >> 1);
      object.position(face.normal * 0.5f + face.tangent * (u - 0.5f) + down * (v - 0.5f));
      object.normal(face.normal);
      object.textureCoord(u, v);
    }
    AddQuad(object, base, base + 2, base + 3, base + 1);
    base += 4;
  }
}

void WriteMesh(const char* name, void (*build)(Ogre::ManualObject&), const std::string& folder) {
  Ogre::ManualObject object(name);
  object.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
  build(object);
  object.end();
  Ogre::MeshPtr mesh = object.convertToMesh(name);
  mesh->buildTangentVectors(Ogre::VES_TANGENT, 0, 0, false, false, false);
  Ogre::MeshSerializer serializer;
  serializer.exportMesh(mesh.get(), folder + "/" + name);
  Ogre::MeshManager::getSingleton().remove(mesh);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quiltora-mesh-tool OUTPUT_FOLDER\n");
    return 2;
  }
  try {
    // A log without a file or console output keeps the engine quiet.
    Ogre::LogManager logManager;
    logManager.createLog("", true, false, true);
    Ogre::Root root("", "", "");
    Ogre::DefaultHardwareBufferManager bufferManager;
    Ogre::MaterialManager::getSingleton().initialise();
    WriteMesh("sphere.mesh", &BuildSphere, argv[1]);
    WriteMesh("cylinder.mesh", &BuildCylinder, argv[1]);
    WriteMesh("cube.mesh", &BuildCube, argv[1]);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quiltora-mesh-tool: %s\n", error.what());
    return 1;
  }
}
