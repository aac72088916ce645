// The version label that names the engine and its files.
#pragma once

inline constexpr char VERSION_LABEL[] = "2b.Tarn20091107d.LatestXY";
