// Water surfaces and meshes given device buffers from their checked data.
#include <cstring>

#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/water/enWater.h"
#include "support/EngineGL.h"
#include "tools/assetgen/MeshGen.h"
#include "tools/texgen/TexGen.h"

using namespace Windows;
using namespace korvane_test;

using WaterDraw = QueuedDraw;
using MeshBuffers = QueuedDraw;

TEST_F(WaterDraw, APatchSurfaceQueuesItsGridFromItsBuffers)
{
    // The picture is one flat colour, since the test checks which texture is bound and not how it
    // looks.
    const texgen::Bytes file = texgen::bmp(8, 8, 24, [](int, int, int, int, int) { return 0xFF0000FFu; });
    void* data = const_cast<unsigned char*>(file.data());
    enTexture* stage1 = nullptr;
    ASSERT_EQ(engine->pResourceManager->CreateResourceTextureFromMemory(&stage1, EN_TEXTURE_TYPE_SPRITE, &data,
                                                                        file.size(), true),
              0);
    enWaterSurface* water = new enWaterSurface();
    ASSERT_EQ(water->Initialize(0.0f, 80.0f, 80.0f, 0, 0, stage1), 0);
    const enShadingGroup& g = water->ShadingGroup;
    ASSERT_NE(g.pVB, nullptr);
    ASSERT_NE(g.pIB, nullptr);
    // 81 vertices are a 9 by 9 grid, so there are 8 * 8 = 64 cells. Two triangles a cell make 128
    // primitives, and three indices each make 384.
    EXPECT_EQ(g.pVB->GetCount(), 81u);
    EXPECT_EQ(g.pIB->GetSize(), 384u);
    EXPECT_EQ(g.PrimCount, 128u);
    EXPECT_EQ(g.pTextures[1], stage1);
    // The buffer holds the grid as laid out.
    EXPECT_EQ(std::memcmp(g.pVB->GetData(), water->GetVertices().data(), 81 * sizeof(enWaterVertex)), 0);
    water->apiUpdate(0.5f);
    EXPECT_EQ(water->Draw(), 0);
    EXPECT_FLOAT_EQ(g.ShaderParams[0], 0.2f);
    uint32_t queued = 0;
    // The sum runs over all queues, so the test holds whichever queue the water goes to, yet still
    // fails if it is queued twice or not at all.
    for (int q = 0; q < enRenderer::QUEUES; ++q)
        queued += engine->pRenderer->GetQueueCount(q);
    EXPECT_EQ(queued, 1u);
    SAFE_RELEASE(water);
    SAFE_RELEASE(stage1);
}

TEST_F(MeshBuffers, ReadMeshesHoldTheirChunksInDeviceBuffers)
{
    assetgen::Bytes marker = assetgen::markerMesh();
    void* at = marker.data();
    enStaticMesh* mesh = new enStaticMesh();
    ASSERT_EQ(mesh->CreateFromMemory(&at, (unsigned long)marker.size()), 0);
    // The buffer pointers are asserted because the lines after them read through them.
    ASSERT_NE(mesh->GetVertexBuffer(), nullptr);
    EXPECT_EQ(mesh->GetVertexBuffer()->GetType(), mesh->GetVertices().nType);
    EXPECT_EQ(mesh->GetVertexBuffer()->GetCount(), mesh->GetVertices().nCount);
    // The comparison covers the whole vertex block, so the device class must keep the bytes just
    // as the mesh read them.
    EXPECT_EQ(std::memcmp(mesh->GetVertexBuffer()->GetData(), mesh->GetVertices().bytes.data(),
                          mesh->GetVertices().bytes.size()),
              0);
    ASSERT_NE(mesh->GetIndices(), nullptr);
    ASSERT_NE(mesh->GetIndexBuffer(), nullptr);
    EXPECT_EQ(mesh->GetIndexBuffer()->GetSize(), mesh->GetIndices()->indices.size());

    assetgen::Bytes mast = assetgen::mastMesh();
    // The cursor is shared by both reads and has to be pointed at the second file's bytes before
    // the skinned mesh is made.
    at = mast.data();
    enRigidSkinnedMesh* skinned = new enRigidSkinnedMesh();
    ASSERT_EQ(skinned->CreateFromMemory(&at, (unsigned long)mast.size()), 0);
    ASSERT_NE(skinned->GetVertexBuffer(), nullptr);
    EXPECT_EQ(skinned->GetVertexBuffer()->GetStride(), sizeof(enRigidSkinnedMeshVertex));
    // The size is doubled because an index takes two bytes and memcmp counts bytes.
    EXPECT_EQ(std::memcmp(skinned->GetIndexBuffer()->GetData(), skinned->GetIndices().indices.data(),
                          skinned->GetIndices().indices.size() * 2),
              0);
    SAFE_RELEASE(mesh);
    SAFE_RELEASE(skinned);
}
