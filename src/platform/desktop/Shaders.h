/*
 * Declares the GLSL texts that Shaders.cpp defines, for linking in pairs whose varyings match;
 * several fragment bodies share one vertex body.
 */
#pragma once

// Shader bodies without the #version line (see gl::ShaderPrefix): the same text serves GL 3.3
// core and GLES 3.0.
namespace starvane::shaders {
extern const char* kMeshVertex;
extern const char* kMeshFragment;
// Goes with kMeshFlatFragment, as vColor is all it hands on; the other two mesh fragment bodies
// need kMeshVertex.
extern const char* kMeshVertexLit;
extern const char* kMeshFlatFragment;
extern const char* kMeshShellFragment;
extern const char* kParticleVertex;
extern const char* kParticleFragment;
extern const char* kLineVertex;
extern const char* kLineFragment;
extern const char* kFullscreenVertex;
extern const char* kSkyVertex;
extern const char* kBackdropFragment;
extern const char* kStarVertex;
extern const char* kStarFragment;
extern const char* kBloomExtractFragment;
extern const char* kBlurFragment;
extern const char* kCompositeFragment;
extern const char* kBloomCombineFragment;
extern const char* kBloomTileVertex;
extern const char* kBloomTileFragment;
extern const char* kUiVertex;
extern const char* kUiShapeFragment;
extern const char* kUiTextFragment;
extern const char* kUiSpriteFragment;
}  // namespace starvane::shaders
