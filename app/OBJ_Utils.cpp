#include "app/OBJ_Utils.h"

TklUILs* objUILs = nullptr;
int intUILIndex = 0;
TklAD* objAD = nullptr;
TklXL* objXL = nullptr;
TklOCP* objOCP = nullptr;
TklDV* objDV = nullptr;
TklUP* objUP = nullptr;
TklMRUs* objMRUs = nullptr;
TklWMs* objWMs = nullptr;
TklTDs* objTDs = nullptr;
TklDF* objDF = nullptr;
TklProcess* objProcess = nullptr;
TklRHs* objRHs_PS = nullptr;
TklRHs* objRHs_BLS = nullptr;
TklRHs* objRHs_TGTS = nullptr;
TklRHs* objRHs_TS = nullptr;
TklRHs* objRHs_CD = nullptr;
TklRFs* objRFs_PS = nullptr;
TklRFs* objRFs_TS = nullptr;
TklRFs* objRFs_BLS = nullptr;
TklRFs* objRFs_TGTS = nullptr;
TklRFs* objRFs_CD = nullptr;

TUF_StdDlg* UF_StdDlg = nullptr;
TUF_Progress* UF_Progress = nullptr;
TUF_Splash* UF_Splash = nullptr;
