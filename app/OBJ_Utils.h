#pragma once
// The program's global service objects and windows. The start-up creates them
// in a fixed order and the shutdown frees them in reverse; a null pointer means
// "not created (yet)".
class TklUILs;
class TklAD;
class TklXL;
class TklOCP;
class TklDV;
class TklUP;
class TklMRUs;
class TklWMs;
class TklTDs;
class TklDF;
class TklProcess;
class TklRHs;
class TklRFs;
class TUF_StdDlg;
class TUF_Progress;
class TUF_Splash;

extern TklUILs* objUILs;
extern int intUILIndex;
extern TklAD* objAD;
extern TklXL* objXL;
extern TklOCP* objOCP;
extern TklDV* objDV;
extern TklUP* objUP;
extern TklMRUs* objMRUs;
extern TklWMs* objWMs;
extern TklTDs* objTDs;
extern TklDF* objDF;
extern TklProcess* objProcess;
extern TklRHs* objRHs_PS;
extern TklRHs* objRHs_BLS;
extern TklRHs* objRHs_TGTS;
extern TklRHs* objRHs_TS;
extern TklRHs* objRHs_CD;
extern TklRFs* objRFs_PS;
extern TklRFs* objRFs_TS;
extern TklRFs* objRFs_BLS;
extern TklRFs* objRFs_TGTS;
extern TklRFs* objRFs_CD;

extern TUF_StdDlg* UF_StdDlg;
extern TUF_Progress* UF_Progress;
extern TUF_Splash* UF_Splash;
