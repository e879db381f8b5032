/*
 * Simulates water as columns of volume joined to their eight neighbours by virtual pipes. Each
 * step turns volume differences into pipe flows, flows into new volumes and heights, and heights
 * into normals, so the three passes depend on their order. Flows persist between steps, which lets
 * a disturbance travel on as a wave. ApplyForce only alters flows, so its effect on heights shows
 * at the next Simulate.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/water/enWater.h"

namespace Windows {

// Starts level: on a 32 x 32 grid each volume is 2 / 1024 and the height scale 0.5 x 1024, so the
// rest height is 1. Heights and normals are zero until the first Simulate. The flow arrays have
// one pipe more than cells in their direction, so every cell has a pipe on each side.
enWaterSolver::enWaterSolver(int W, int H)
    : nWidth(std::max(W, 1)), nHeight(std::max(H, 1)), nCells(nWidth * nHeight),
      fCellArea(1.0f / float(nCells)), fHeightScale(0.5f), fFlowRate(1.05e-6f / (fCellArea * 5.0f)),
      fForceScale(4.2e-6f), pNormals(size_t(nCells), D3DXVECTOR3(0.0f, 0.0f, 0.0f)),
      pHeights(size_t(nCells), 0.0f), pVolumes(size_t(nCells), 2.0f / float(nCells)),
      pFlowY(size_t(nWidth) * (nHeight + 1), 0.0f), pFlowX(size_t(nHeight) * (nWidth + 1), 0.0f),
      pFlowDiag(size_t(nWidth + 1) * (nHeight + 1), 0.0f), pFlowAntiDiag(size_t(nWidth + 1) * (nHeight + 1), 0.0f)
{
}

void enWaterSolver::Simulate()
{
    p_ComputePipeFlows();
    p_UpdateVolumes();
    p_ComputeHeightfieldNormals();
}

void enWaterSolver::p_ComputePipeFlows()
{
    const int W = nWidth, H = nHeight, N = nCells;
    const float c = fFlowRate;
    const std::vector<float>& V = pVolumes;
    // Drives only pipes between two cells; those on the outer border are left as they are. A
    // positive flow runs towards the higher column, from the fuller cell to the emptier.
    for (int j = 0; j < H; ++j)
        for (int i = 1; i < W; ++i)
            pFlowX[j * (W + 1) + i] += c * (V[j * W + i - 1] - V[j * W + i]);
    for (int k = W; k < N; ++k)
        pFlowY[k] += c * (V[k - W] - V[k]);
    for (int j = 1; j < H; ++j)
        for (int i = 1; i < W; ++i) {
            // P is a grid corner. The diagonal pipe there joins the cell up-left of it to the one
            // down-right, the other joins up-right to down-left; positive runs towards the higher
            // row.
            const int P = j * (W + 1) + i;
            pFlowDiag[P] += c * (V[(j - 1) * W + i - 1] - V[j * W + i]);
            pFlowAntiDiag[P] += c * (V[(j - 1) * W + i] - V[j * W + i - 1]);
        }
}

void enWaterSolver::p_UpdateVolumes()
{
    const int W = nWidth;
    for (int j = 0; j < nHeight; ++j)
        for (int i = 0; i < W; ++i) {
            const int k = j * W + i, P = j * (W + 1) + i;
            // Pipes entering from lower rows or columns add, those leaving subtract. With W = 4,
            // cell (1, 1) has k = 5 and P = 6: its diagonal pipes are 6 and 12, its anti-diagonal
            // ones 7 and 11.
            const float inflow = pFlowX[P] - pFlowX[P + 1] + pFlowY[k] - pFlowY[k + W] + pFlowDiag[P] -
                                 pFlowDiag[P + W + 2] + pFlowAntiDiag[P + 1] - pFlowAntiDiag[P + W + 1];
            pVolumes[k] += 0.03f * inflow;
            // Pipes can carry off more than the cell holds, so the volume stops at zero and
            // heights do not go negative.
            if (pVolumes[k] < 0.0f)
                pVolumes[k] = 0.0f;
        }
    const float scale = fHeightScale / fCellArea;
    for (int k = 0; k < nCells; ++k)
        pHeights[k] = pVolumes[k] * scale;
}

void enWaterSolver::p_ComputeHeightfieldNormals()
{
    const int W = nWidth, H = nHeight;
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
            const int k = j * W + i;
            const float h = pHeights[k];
            // At an edge the missing neighbour is replaced by the cell's own height, so the slope
            // there comes from one side only.
            const float hL = i > 0 ? pHeights[k - 1] : h, hR = i < W - 1 ? pHeights[k + 1] : h;
            const float hU = j > 0 ? pHeights[k - W] : h, hD = j < H - 1 ? pHeights[k + W] : h;
            // The third component points up. It is constant and positive, 0.125 on a 32 x 32 grid,
            // so level water gives (0, 0, 1).
            const D3DXVECTOR3 n(hL - hR, hU - hD, 2.0f / float(W) + 2.0f / float(H));
            const float len = D3DXVec3Length(&n);
            pNormals[k] = len > 0.0f ? n / len : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        }
}

bool enWaterSolver::ApplyForce(int i, int j, float f)
{
    if (i < 0 || j < 0 || i >= nWidth || j >= nHeight)
        return false;
    const int W = nWidth;
    const float a = fForceScale * f;
    // P and Q are the cell's upper-left and lower-left corners. The eight changes match the signs
    // in p_UpdateVolumes, so each pipe takes the same amount a out of the cell and the push has no
    // preferred direction.
    const int P = j * (W + 1) + i, Q = (j + 1) * (W + 1) + i;
    pFlowX[P] -= a;
    pFlowY[j * W + i] -= a;
    pFlowDiag[P] -= a;
    pFlowAntiDiag[P + 1] -= a;
    pFlowX[P + 1] += a;
    pFlowY[(j + 1) * W + i] += a;
    pFlowDiag[Q + 1] += a;
    pFlowAntiDiag[Q] += a;
    return true;
}

} // namespace Windows
