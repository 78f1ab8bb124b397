-- Rows supplied with a new data file: the public settings, the first account
-- with its list layouts, the currencies, the six property lists and a few
-- remembered company natures and duties. Regions come with regions.sql.
-- An office starts with no suppliers, classes, projects, lot draws or log rows.


-- The one row of public settings.
INSERT INTO publicSet (
    ID, Version, loginPic, Login_WS, Caption,
    Pro1Name, Pro2Name, Pro3Name, Pro4Name, Pro5Name, Pro6Name,
    SupplierU1Name, SupplierU2Name, SupplierU3Name, SupplierU4Name, SupplierU5Name, SupplierU6Name,
    P_Field1, P_Field2, P_Field3, P_Field4, P_Field5, P_Field6,
    P_Field7, P_Field8, P_Field9, P_Field10, P_Field11, P_Field12,
    P_Field1_S, P_Field2_S, P_Field3_S, P_Field4_S, P_Field5_S, P_Field6_S,
    P_Field7_S, P_Field8_S, P_Field9_S, P_Field10_S, P_Field11_S, P_Field12_S,
    P_ShowDetail, cqShowValue,
    BackupOpend, BackUpMsg, BackupPath, BackupFromDate, BackupTimes,
    ReportCol_0, ReportCol_1, ReportCol_2, ReportCol_3, ReportCol_4, ReportCol_5,
    IncludeNotConfirmed, IncludeMemo, IncludeCondition, Include12Fields,
    SignContent
) VALUES (
    1, '2.00', 0, 0, 'Tenvora',
    '企业规模', '供应商类型', '纳税人类型', '信用等级', '质量体系认证', '入库方式',
    '资质证书号', '资质等级', '主营产品', '代理品牌', '售后电话', '其他信息',
    '采购单位', '采购方式', '项目类别', '预算金额(万元)', '项目负责人', '监督人',
    '代理机构', '资金来源', '联系电话', '评审要求', '抽取要求', '其他说明',
    1, 1, 1, 0, 1, 1,
    1, 1, 0, 0, 0, 0,
    1, 1,
    0, 1, '', '2026-01-01', '7',
    -- report columns D..I: 代码, 公司电话, 联系人, 联系人电话, 联系人手机, 企业性质
    0, 1, 3, 4, 5, 7,
    1, 0, 1, 1,
    ''
);


-- The first account, a super administrator. Its selCol rows below are the
-- template that every new account copies.
INSERT INTO Users (Name, Class, Password, loginCount, lastLogin) VALUES
('admin', 3, 'admin', 0, NULL);  -- initial password; the build stores its hash


-- Column layouts of admin: Width = DWidth, Display = DDisplay, Sort = DSort.
-- DSort 1 is each list's item-text column (supplier name, project number,
-- log entry number). The Project list keeps prjNo, Name, Confirm, Address,
-- pbTime, userName, P_Select_Date as its first seven columns: the history
-- window reads those cells by position. The P_Field captions follow the
-- labels in publicSet.P_Field1..12; the U1..U6 captions follow SupplierU1Name..U6Name.

-- Supplier list
INSERT INTO selCol (userName, TableName, FieldName, FieldMemo, Width, Alignment, Display, Sort, DSort, DWidth, DDisplay) VALUES
('admin','Supplier','Name','供应商名称',220,0,1,1,1,220,1),
('admin','Supplier','Code','编号',80,0,1,2,2,80,1),
('admin','Supplier','bigClass','大类',100,0,1,3,3,100,1),
('admin','Supplier','smallClass','小类',100,0,1,4,4,100,1),
('admin','Supplier','copProperty','企业性质',90,0,1,5,5,90,1),
('admin','Supplier','Province','所在省份',80,0,1,6,6,80,1),
('admin','Supplier','City','所在城市',80,0,1,7,7,80,1),
('admin','Supplier','Money','注册资金(万)',90,1,1,8,8,90,1),
('admin','Supplier','moneyType','币种',50,2,1,9,9,50,1),
('admin','Supplier','contactPerson','联系人',70,0,1,10,10,70,1),
('admin','Supplier','Tel2','联系人电话',100,0,1,11,11,100,1),
('admin','Supplier','Mobile','联系人手机',100,0,1,12,12,100,1),
('admin','Supplier','Tel1','公司电话',100,0,1,13,13,100,1),
('admin','Supplier','selNum','抽中次数',60,1,1,14,14,60,1),
('admin','Supplier','absentNum','未确认次数',70,1,1,15,15,70,1),
('admin','Supplier','Email','联系人邮箱',140,0,0,16,16,140,0),
('admin','Supplier','Address','联系地址',200,0,0,17,17,200,0),
('admin','Supplier','Fax1','公司传真',100,0,0,18,18,100,0),
('admin','Supplier','Star','星级',40,2,0,19,19,40,0),
('admin','Supplier','foundDate','成立日期',90,2,0,20,20,90,0),
('admin','Supplier','ZhuCeHao','营业执照号',130,0,0,21,21,130,0),
('admin','Supplier','taxNo','税务登记证',130,0,0,22,22,130,0),
('admin','Supplier','Bank','开户银行',120,0,0,23,23,120,0),
('admin','Supplier','bankAccount','银行账号',140,0,0,24,24,140,0),
('admin','Supplier','copoPerson','法定代表人',70,0,0,25,25,70,0),
('admin','Supplier','copoPersonDuty','法人职务',70,0,0,26,26,70,0),
('admin','Supplier','Chairman','董事长',70,0,0,27,27,70,0),
('admin','Supplier','Zip','邮政编码',60,2,0,28,28,60,0),
('admin','Supplier','Http','网址',140,0,0,29,29,140,0),
('admin','Supplier','contactPersonDuty','联系人职务',80,0,0,30,30,80,0),
('admin','Supplier','Fax2','联系人传真',100,0,0,31,31,100,0),
('admin','Supplier','U1','资质证书号',100,0,0,32,32,100,0),
('admin','Supplier','U2','资质等级',80,0,0,33,33,80,0),
('admin','Supplier','U3','主营产品',120,0,0,34,34,120,0),
('admin','Supplier','U4','代理品牌',100,0,0,35,35,100,0),
('admin','Supplier','U5','售后电话',100,0,0,36,36,100,0),
('admin','Supplier','U6','其他信息',120,0,0,37,37,120,0),
('admin','Supplier','Introduce','公司简介',200,0,0,38,38,200,0),
('admin','Supplier','Bound','经营范围',200,0,0,39,39,200,0),
('admin','Supplier','Memo','备注信息',200,0,0,40,40,200,0),
('admin','Supplier','ID','系统编号',60,1,0,41,41,60,0);

-- Project list
INSERT INTO selCol (userName, TableName, FieldName, FieldMemo, Width, Alignment, Display, Sort, DSort, DWidth, DDisplay) VALUES
('admin','Project','prjNo','项目编号',130,0,1,1,1,130,1),
('admin','Project','Name','项目名称',200,0,1,2,2,200,1),
('admin','Project','Confirm','归档',40,2,1,3,3,40,1),
('admin','Project','Address','评标地点',120,0,1,4,4,120,1),
('admin','Project','pbTime','评标时间',150,2,1,5,5,150,1),
('admin','Project','userName','抽签人',70,0,1,6,6,70,1),
('admin','Project','P_Select_Date','抽签时间',150,2,1,7,7,150,1),
('admin','Project','P_Field1','采购单位',90,0,1,8,8,90,1),
('admin','Project','P_Field2','采购方式',90,0,1,9,9,90,1),
('admin','Project','P_Field3','项目类别',90,0,1,10,10,90,1),
('admin','Project','P_Field4','预算金额(万元)',90,0,0,11,11,90,0),
('admin','Project','P_Field5','项目负责人',90,0,0,12,12,90,0),
('admin','Project','P_Field6','监督人',90,0,0,13,13,90,0),
('admin','Project','P_Field7','代理机构',90,0,0,14,14,90,0),
('admin','Project','P_Field8','资金来源',90,0,0,15,15,90,0),
('admin','Project','P_Field9','联系电话',90,0,0,16,16,90,0),
('admin','Project','P_Field10','评审要求',90,0,0,17,17,90,0),
('admin','Project','P_Field11','抽取要求',90,0,0,18,18,90,0),
('admin','Project','P_Field12','其他说明',90,0,0,19,19,90,0),
('admin','Project','Memo','备注信息',200,0,0,20,20,200,0);

-- Log list
INSERT INTO selCol (userName, TableName, FieldName, FieldMemo, Width, Alignment, Display, Sort, DSort, DWidth, DDisplay) VALUES
('admin','Log','ID','编号',60,0,1,1,1,60,1),
('admin','Log','theTime','时间',150,2,1,2,2,150,1),
('admin','Log','userName','用户',80,0,1,3,3,80,1),
('admin','Log','Event','事件',480,0,1,4,4,480,1),
('admin','Log','theType','类型',50,2,0,5,5,50,0);


-- Currencies of the registered capital, listed by ID.
INSERT INTO moneyType (ID, Name) VALUES
(1, '人民币'),
(2, '美元'),
(3, '欧元'),
(4, '日元'),
(5, '港币'),
(6, '英镑');


-- Supplier property lists; titles in publicSet.Pro1Name..Pro6Name.
-- Pro1 企业规模
INSERT INTO Pro1 (ID, Name) VALUES
(1, '大型企业'),
(2, '中型企业'),
(3, '小型企业'),
(4, '微型企业');

-- Pro2 供应商类型
INSERT INTO Pro2 (ID, Name) VALUES
(1, '生产厂商'),
(2, '经销商'),
(3, '代理商'),
(4, '服务商');

-- Pro3 纳税人类型
INSERT INTO Pro3 (ID, Name) VALUES
(1, '一般纳税人'),
(2, '小规模纳税人');

-- Pro4 信用等级
INSERT INTO Pro4 (ID, Name) VALUES
(1, 'AAA'),
(2, 'AA'),
(3, 'A'),
(4, 'B');

-- Pro5 质量体系认证
INSERT INTO Pro5 (ID, Name) VALUES
(1, 'ISO9001'),
(2, 'ISO14001'),
(3, 'ISO45001'),
(4, '未认证');

-- Pro6 入库方式
INSERT INTO Pro6 (ID, Name) VALUES
(1, '公开征集'),
(2, '邀请入库'),
(3, '主管部门推荐');


-- Remembered values offered by the supplier editor and the draw window,
-- newest first (lastUsed descending).
INSERT INTO Basic (Field, Name, lastUsed) VALUES
('CopProperty', '有限责任公司', '2026-01-01 00:00:09'),
('CopProperty', '股份有限公司', '2026-01-01 00:00:08'),
('CopProperty', '国有企业',     '2026-01-01 00:00:07'),
('CopProperty', '集体企业',     '2026-01-01 00:00:06'),
('CopProperty', '民营企业',     '2026-01-01 00:00:05'),
('CopProperty', '外资企业',     '2026-01-01 00:00:04'),
('CopProperty', '中外合资企业', '2026-01-01 00:00:03'),
('CopProperty', '个体工商户',   '2026-01-01 00:00:02'),
('CopoPersonDuty', '董事长',   '2026-01-01 00:00:03'),
('CopoPersonDuty', '总经理',   '2026-01-01 00:00:02'),
('CopoPersonDuty', '执行董事', '2026-01-01 00:00:01'),
('ContactPersonDuty', '销售经理', '2026-01-01 00:00:03'),
('ContactPersonDuty', '业务经理', '2026-01-01 00:00:02'),
('ContactPersonDuty', '销售代表', '2026-01-01 00:00:01');
