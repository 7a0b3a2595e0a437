#pragma once
// The names of the project's records and of their keys, each written here once: the table of
// stored fields (stored_fields.h) gives each its row, and the records' readers, writers and
// checks use these names, never a literal of their own. A name ending in '*' stands for a
// family of keys (one a page category, a sub-category, a circuit); its stem is the name less
// the '*'.

namespace StoredKey {

// ---- the version record
inline constexpr char VersionRecord[] = "VERSIONINFOPROPERTIES";
inline constexpr char FileVersion[] = "FILEVERSION";
inline constexpr char DesignPlatform[] = "DESIGNPLATFORM";
inline constexpr char EditLockLevel[] = "EDITLOCKLEVEL";
inline constexpr char PrintLockLevel[] = "PRINTLOCKLEVEL";
inline constexpr char ExportLockLevel[] = "EXPORTLOCKLEVEL";
inline constexpr char OwnerName[] = "OWNERNAME";
inline constexpr char OwnerCompany[] = "OWNERCOMPANY";
inline constexpr char OwnerAddress1[] = "OWNERADDRESS1";
inline constexpr char OwnerAddress2[] = "OWNERADDRESS2";
inline constexpr char OwnerAddress3[] = "OWNERADDRESS3";
inline constexpr char OwnerAddress4[] = "OWNERADDRESS4";
inline constexpr char OwnerPhone[] = "OWNERPHONE";
inline constexpr char OwnerEmail[] = "OWNEREMAIL";
inline constexpr char OwnerWeb[] = "OWNERWEB";
inline constexpr char OwnerNote[] = "OWNERNOTE";
inline constexpr char CreateName[] = "CREATENAME";
inline constexpr char CreateTime[] = "CREATETIME";
inline constexpr char CreateDate[] = "CREATEDATE";
inline constexpr char ModifyNames[] = "MODIFYNAMES";
inline constexpr char ModifyTimes[] = "MODIFYTIMES";
inline constexpr char ModifyDates[] = "MODIFYDATES";
inline constexpr char OwnerInfoPassword[] = "OWNERINFOPASSWORD";
inline constexpr char EditLockPassword[] = "EDITLOCKPASSWORD";
inline constexpr char PrintLockPassword[] = "PRINTLOCKPASSWORD";
inline constexpr char ExportLockPassword[] = "EXPORTLOCKPASSWORD";
inline constexpr char FlagBits[] = "FLAGBITS";
// The project's identity (project_identity.h): a text every version keeps with the file.
inline constexpr char ExtraString1[] = "EXTRASTRING1";
inline constexpr char ExtraString2[] = "EXTRASTRING2";
inline constexpr char ExtraLong1[] = "EXTRALONG1";
inline constexpr char ExtraLong2[] = "EXTRALONG2";
inline constexpr char ExtraDouble1[] = "EXTRADOUBLE1";
inline constexpr char ExtraDouble2[] = "EXTRADOUBLE2";
inline constexpr char InventoryIndexString[] = "INVENTORYINDEXSTRING";
inline constexpr char InventoryQuantityString[] = "INVENTORYQUANTITYSTRING";
// The last view of page category n: these stems and n.
inline constexpr char ViewSize[] = "PROJECTZOOM_VIEWSIZE_*";
inline constexpr char ViewCentreX[] = "PROJECTZOOM_ORIGINX_*";
inline constexpr char ViewCentreY[] = "PROJECTZOOM_ORIGINY_*";
inline constexpr char WallFillType[] = "WALLFILLTYPE";
inline constexpr char RetailCostPercent[] = "RETAILCOSTPERCENT";
inline constexpr char SymbolsPointSize[] = "SYMBOLSPOINTSIZE";

// ---- the measurement settings
inline constexpr char ProjectRecord[] = "PROJECTINFOPROPERTIES";
inline constexpr char MeasurementScale[] = "MEASUREMENTSCALE";
inline constexpr char DisplayFormat[] = "DISPLAYFORMAT";
inline constexpr char DisplayFormatFraction[] = "DISPLAYFORMATFRACTION";
inline constexpr char DisplayFormatAccuracy[] = "DISPLAYFORMATACCURACY";
inline constexpr char SymbolListNoFormat[] = "SYMBOLLISTNOFORMAT";
inline constexpr char SymbolListSmallFormat[] = "SYMBOLLISTSMALLFORMAT";
inline constexpr char SymbolListLargeFormat[] = "SYMBOLLISTLARGEFORMAT";
inline constexpr char SymbolListFormatFraction[] = "SYMBOLLISTFORMATFRACTION";
inline constexpr char ScaleRatio[] = "SCALERATIO";

// ---- a page setup (the six categories' records, a smart block's "PAGEINFOPROPERTIES"); every
// one is judged by the Floor Plans record's rows
inline constexpr char PageRecord[] = "FLOORPLANPROPERTIES";
inline constexpr char PageColumns[] = "PAGECOLUMNS";
inline constexpr char PageRows[] = "PAGEROWS";
inline constexpr char PrinterName[] = "PRINTERNAME";
inline constexpr char PrinterPort[] = "PRINTERPORT";
inline constexpr char PaperBinName[] = "PAPERBINNAME";
inline constexpr char PaperBinIndex[] = "PAPERBININDEX";
inline constexpr char PaperName[] = "PAPERNAME";
inline constexpr char PaperIndex[] = "PAPERINDEX";
inline constexpr char PaperOrientation[] = "PAPERORIENTATION";
inline constexpr char PaperWidth[] = "PAPERWIDTH";
inline constexpr char PaperHeight[] = "PAPERHEIGHT";
inline constexpr char LeftMargin[] = "LEFTMARGIN";
inline constexpr char RightMargin[] = "RIGHTMARGIN";
inline constexpr char TopMargin[] = "TOPMARGIN";
inline constexpr char BottomMargin[] = "BOTTOMMARGIN";
inline constexpr char MinMarginX[] = "MINMARGINX";
inline constexpr char MinMarginY[] = "MINMARGINY";
inline constexpr char PageSelectionBits[] = "PAGESELECTIONBITS";
inline constexpr char ExportSelectionBits[] = "EXPORTSELECTIONBITS";
inline constexpr char PageExtraLong[] = "EXTRALONG*";
inline constexpr char PageExtraReal[] = "EXTRAREAL*";
inline constexpr char PageExtraString[] = "EXTRASTRING*";

// ---- a snippet's or graphic object's file record
inline constexpr char ObjectFileRecord[] = "MAINPROPERTIES";

// ---- the sub-categories' display, the circuits, the project inventory
inline constexpr char SubCategoryRecord[] = "SUBCATEGORYPROPERTIES_1_*";
inline constexpr char SubCategoryDisplay[] = "1";
inline constexpr char CircuitRecord[] = "CIRCUITPROPERTIES_*";
inline constexpr char InventoryRecord[] = "SYMBOLDBINFOPROPERTIES";
// The items a snippet or the clipboard carries for its objects, and the identity of the
// project they came from (project_identity.h).
inline constexpr char LinkedItemsRecord[] = "LINKEDITEMSPROPERTIES";
inline constexpr char SourceProject[] = "SOURCEPROJECT";

} // namespace StoredKey
