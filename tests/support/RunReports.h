#pragma once
// The report lists of the current run of the program's engine, or of engine
// P: its stages fill the report values there, and its writers and the run
// summary grids read them there. Valid from the run's start
// (TklProcess::InitRun).
#include "app/OBJ_Utils.h"
#include "engine/klProcess.h"

namespace kltest {

inline TklRHs* RunRHs_PS() { return &objProcess->Reports().RHs_PS; }
inline TklRHs* RunRHs_TS() { return &objProcess->Reports().RHs_TS; }
inline TklRHs* RunRHs_BLS() { return &objProcess->Reports().RHs_BLS; }
inline TklRHs* RunRHs_TGTS() { return &objProcess->Reports().RHs_TGTS; }
inline TklRHs* RunRHs_CD() { return &objProcess->Reports().RHs_CD; }
inline TklRFs* RunRFs_PS() { return &objProcess->Reports().RFs_PS; }
inline TklRFs* RunRFs_TS() { return &objProcess->Reports().RFs_TS; }
inline TklRFs* RunRFs_BLS() { return &objProcess->Reports().RFs_BLS; }
inline TklRFs* RunRFs_TGTS() { return &objProcess->Reports().RFs_TGTS; }
inline TklRFs* RunRFs_CD() { return &objProcess->Reports().RFs_CD; }

inline TklRHs* RunRHs_PS(TklProcess& P) { return &P.Reports().RHs_PS; }
inline TklRHs* RunRHs_TS(TklProcess& P) { return &P.Reports().RHs_TS; }
inline TklRHs* RunRHs_BLS(TklProcess& P) { return &P.Reports().RHs_BLS; }
inline TklRHs* RunRHs_TGTS(TklProcess& P) { return &P.Reports().RHs_TGTS; }
inline TklRHs* RunRHs_CD(TklProcess& P) { return &P.Reports().RHs_CD; }
inline TklRFs* RunRFs_PS(TklProcess& P) { return &P.Reports().RFs_PS; }
inline TklRFs* RunRFs_TS(TklProcess& P) { return &P.Reports().RFs_TS; }
inline TklRFs* RunRFs_BLS(TklProcess& P) { return &P.Reports().RFs_BLS; }
inline TklRFs* RunRFs_TGTS(TklProcess& P) { return &P.Reports().RFs_TGTS; }
inline TklRFs* RunRFs_CD(TklProcess& P) { return &P.Reports().RFs_CD; }

} // namespace kltest
